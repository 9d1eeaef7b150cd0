#pragma once
// A walkable chain of cells copied from a search result; a route segment's path also shows itself with the
// colour's cell marks and its waypoint flag on the end cell. Paths live in PathPool.

#include "core/MemoryPool.h"
#include "core/Types.h"
#include "game/PathNode.h"

#include <cstddef>
#include <vector>

class Object3D;

class Path
{
public:
    // Copies the chain that ends in result (its goal node; null gives an empty path), start first. With marks:
    // withFlag places a flag of flagType on the goal cell and files it in that cell; a squareType of 5 to 8 marks
    // every cell with the route bit of colour squareType - 5. Without marks both types are ignored.
    Path(const PathNode* result, bool withMarks, int squareType, bool withFlag, int flagType);

    // Frees the nodes, takes one route mark off each cell it marked and removes and deletes its flag.
    ~Path();

    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Takes a block from PathPool; null, and no construction, when there is none.
    static void* operator new(size_t size) noexcept;

    // Gives the block back to PathPool.
    static void operator delete(void* block) noexcept;

    // Returns the start cell's node; following next leads to the goal. Null for an empty path.
    PathNode* GetFirstNode() const { return m_nodes; }

    // Returns the goal cell's node, or null for an empty path.
    PathNode* GetLastNode() const { return m_last; }

    // Returns the objects the path placed (at most its flag).
    const std::vector<Object3D*>& GetObjects() const { return m_objects; }

    // True when the path marked its cells.
    bool IsMarked() const { return m_marked != 0; }

private:
    bool CopyChain(const PathNode* result);

    std::vector<Object3D*> m_objects;
    PathNode* m_nodes = nullptr;
    PathNode* m_last = nullptr;
    u8 m_marked = 0;
};

static_assert(sizeof(Path) <= kPathBlockSize, "Path must fit a block of PathPool");
