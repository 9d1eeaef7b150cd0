/*
 * Holds the one pointer through which the camera reaches the modules above it. It starts at a
 * built-in link and returns to it when null is installed, so Get never gives null and callers need
 * no test.
 */
#include "scene/CameraLink.h"

#include "app/App.h"   // up: the link's one question: which player plays here

namespace {

class StillCameraLink : public CameraLink
{
public:
    int LocalPlayerId() override { return App::Exists() ? App::Instance()->GetLocalPlayerId() : kFirstPlayerId; }
    POINT MousePosition() override { return { kWidth / 2, kHeight / 2 }; }
    SIZE BackBufferSize() override { return { kWidth, kHeight }; }
    void StopEdgeScroll() override {}

private:
    static constexpr LONG kWidth = 1024;
    static constexpr LONG kHeight = 768;
};

StillCameraLink s_stillLink;
CameraLink* s_link = &s_stillLink;

}

CameraLink* CameraLink::Get()
{
    return s_link;
}

void CameraLink::Set(CameraLink* link)
{
    s_link = link ? link : &s_stillLink;
}
