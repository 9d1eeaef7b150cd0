/*
 * Turns each colour's route points into segments that own a path, and deletes those paths at the
 * end. Waypoint holds plain pointers and frees nothing itself, so a copied segment must neither
 * delete its path nor use it after this manager is gone.
 */
#include "game/WaypointManager.h"

#include "game/BidiPathfinder.h"
#include "scene/ObjectType.h"
#include "game/Path.h"
#include "game/World.h"

WaypointManager::~WaypointManager()
{
    for (std::vector<Waypoint>& segments : m_routes)
        for (Waypoint& segment : segments) {
            delete segment.path;
            segment.path = nullptr;
            segment.firstNode = segment.lastNode = nullptr;
        }
}

void WaypointManager::Build()
{
    BidiPathfinder* pathfinder = BidiPathfinder::Instance();
    for (int colour = 0; colour < kColourCount; ++colour) {
        const std::vector<MapPoint> points = World::Instance()->GetMapPoints()[colour];
        std::vector<Waypoint> segments;
        // Five points give four segments. Adding to k instead of subtracting from size() avoids an
        // unsigned wrap on an empty list, so no point or a single one gives none.
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const MapPoint& from = points[k];
            const MapPoint& to = points[k + 1];
            Waypoint segment;
            segment.fromX = u32(from.x);
            segment.fromY = u32(from.y);
            segment.toX = u32(to.x);
            segment.toY = u32(to.y);
            PathNode* chain = pathfinder->FindPath(from.x, from.y, to.x, to.y);
            if (chain) {
                segment.path = new Path(chain, true, kObjectRouteSquare + colour, true, kObjectWaypointFlag + colour);
                FreeNodeChain(ChainStart(chain));
            }
            // A path the pools could not hold is no path.
            if (segment.path && !segment.path->GetFirstNode()) {
                delete segment.path;
                segment.path = nullptr;
            }
            if (segment.path) {
                segment.firstNode = segment.path->GetFirstNode();
                segment.lastNode = segment.path->GetLastNode();
                segment.valid = 1;
            }
            // A segment without a path is stored too, so segment k still starts at route point k.
            segments.push_back(segment);
        }
        m_routes.push_back(std::move(segments));
    }
}
