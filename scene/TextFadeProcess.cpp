/*
 * Splits a move and a fade into equal steps that Update adds until the clock reaches the duration.
 */
#include "scene/TextFadeProcess.h"

#include <algorithm>

#include "scene/TextItem.h"

TextFadeProcess::TextFadeProcess(TextItem* item, const D3DXCOLOR& from, const D3DXCOLOR& to, int y0, int y1,
                                 float duration)
    : m_colourStep(0.0f, 0.0f, 0.0f, 0.0f), m_positionY(float(y0)), m_stepY(0.0f), m_duration(duration),
      m_item(item)
{
    if (duration > 0.0f) {
        m_stepY = float(y1 - y0) / duration;
        m_colourStep = (to - from) / duration;
    }
}

bool TextFadeProcess::Update(float elapsedSeconds)
{
    m_positionY += m_stepY;
    PlaceItem();
    m_clock += elapsedSeconds;
    FadeItem(m_colourStep.a);
    if (m_clock >= m_duration) {
        m_item->SetDead();
        return false;
    }
    return true;
}

void TextFadeProcess::PlaceItem()
{
    // The running position stays fractional: from 100, steps of -0.4 show 99, 99, 98; stepping the
    // truncated value would give 99, 98, 97.
    m_item->m_pt.y = int(m_positionY);
}

void TextFadeProcess::FadeItem(float delta)
{
    // The fade starts from the item's current alpha; from only helps to size the step.
    m_item->m_clr.a = std::clamp(m_item->m_clr.a + delta, 0.0f, 1.0f);
}
