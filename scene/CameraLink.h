#pragma once
// What the camera reads from the application, the input module and the UI manager, which live above the scene.
// Those modules install their implementation with CameraLink::Set; until then a still link stands in: the local
// player is the application's, and the mouse rests in the middle of a 1024 x 768 back buffer, so nothing scrolls.

#include "win32/WinTypes.h"

class CameraLink
{
public:
    virtual ~CameraLink() = default;

    // The local player's id, 5000 to 5003.
    virtual int LocalPlayerId() = 0;

    // The mouse position in back-buffer pixels, as the input module last stored it.
    virtual POINT MousePosition() = 0;

    // The UI manager's back-buffer width and height.
    virtual SIZE BackBufferSize() = 0;

    // Clears the UI manager's edge-scroll switch (m_edgeScroll) until the mouse moves again.
    virtual void StopEdgeScroll() = 0;

    // Returns the installed link, or the still one.
    static CameraLink* Get();

    // Installs link (null puts the still one back); the caller keeps ownership.
    static void Set(CameraLink* link);
};
