/*
 * Scales the inherited steps by elapsed time, so two half-second frames move the item as far as
 * one of a second.
 */
#include "scene/TextFadeNotifyProcess.h"

#include <utility>

TextFadeNotifyProcess::TextFadeNotifyProcess(TextItem* item, const D3DXCOLOR& from, const D3DXCOLOR& to, int y0,
                                             int y1, float duration, std::function<void()> finished)
    : TextFadeProcess(item, from, to, y0, y1, duration), m_finished(std::move(finished))
{
}

bool TextFadeNotifyProcess::Update(float elapsedSeconds)
{
    m_positionY += elapsedSeconds * m_stepY;
    PlaceItem();
    FadeItem(elapsedSeconds * m_colourStep.a);
    m_clock += elapsedSeconds;
    if (m_clock >= m_duration) {
        // Calling an empty std::function throws, so a fade without a notice skips it.
        if (m_finished)
            m_finished();
        return false;
    }
    return true;
}
