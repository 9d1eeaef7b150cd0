#pragma once
// What the pick handler (Physics::OnPicker, scene/Picker.cpp) reads and switches in the user interface, which
// lives above the scene, and the wall tool's line of cells. The UI manager installs its implementation with
// PickerLink::Set; until then a plain link keeps the modes itself, with no buttons to enable or hints to show.

#include <utility>
#include <vector>

// The interface's tool modes under the UI manager's member names; the pick handler changes the wall fields.
struct ToolModes {
    bool m_buildToolOn = false;
    int m_toolObjectType = 0;    // 13 attack, 17 slow, 21 splash tower, 25 wall
    int m_wallClicks = 0;        // 0, 1 after the wall's first cell, 2 for the moment of its second
    int m_wallStartX = 0, m_wallStartY = 0;
    int m_wallEndX = 0, m_wallEndY = 0;
    bool m_selectingFlag = false;
    bool m_placingFlag = false;
    bool m_selectingTree = false;
    bool m_placingTree = false;
};

class PickerLink
{
public:
    virtual ~PickerLink() = default;

    // The interface's modes, read and written in place.
    virtual ToolModes& Modes() = 0;

    // UIState's mode setters: the flag, its button and its hint; the build tool also the placement outline.
    virtual void SetBuildTool(bool on, int controlId) = 0;
    virtual void SetSelectingFlag(bool on) = 0;
    virtual void SetPlacingFlag(bool on) = 0;
    virtual void SetSelectingTree(bool on) = 0;
    virtual void SetPlacingTree(bool on) = 0;

    // Returns the installed link, or the plain one.
    static PickerLink* Get();

    // Installs link (null puts the plain one back); the caller keeps ownership.
    static void Set(PickerLink* link);
};

typedef std::vector<std::pair<int, int>> CellLine;   // grid (column, row), first cell first

// The cells of the Bresenham line from (x0, y0) to (x, y), both ends included.
CellLine GetCellLine(int x0, int y0, int x, int y);

// The cells from the wall's first cell (m_wallStartX, m_wallStartY) to (x, y): the renderer's wall preview.
CellLine GetCellLine(int x, int y);
