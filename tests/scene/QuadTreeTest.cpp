/*
 * Files objects in a quad tree over a terrain of 128 by 128 units, runs its collision pass and
 * checks which pairs meet. Make creates an object and inserts it in the tree, Shot does so for a
 * moving projectile, and Collide runs one pass, captures its progress lines and ticks the event
 * manager so that queued collision events reach the counter. Physics, the event manager and the
 * terrain are singletons, so the fixture prepares them before each test and deletes them
 * afterwards.
 */
#include "scene/QuadTree.h"

#include <gtest/gtest.h>

#include "core/App.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Physics.h"
#include "scene/Terrain.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

// Counts the "Collision" events dispatched.
class CollisionCounter : public IEventHandler
{
public:
    // The count belongs to the fixture and is reached by pointer, which must be set before the
    // first event is dispatched.
    bool HandleEvent(Event*) override
    {
        ++*count;
        return false;
    }
    int* count = nullptr;
};

}

class QuadTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenSceneArchive());
        Terrain::Instance()->nCellsPerSide = 128;
        Terrain::Instance()->fCellSize = 1.0f;
        // The root is centred at 64 with a half size of 64, so it spans 0 to 128 on both axes, the
        // same as 128 cells of size 1.
        tree.Init(64.0f, 64.0f, 64.0f, QuadTree::kDepth);
        setenv("VNH_COLLISION_LOG", "1", 1);   // the progress lines show which tests ran
        Physics::Instance()->BuildCollisionTable();
        CollisionCounter* counter = new CollisionCounter;
        counter->count = &collisions;
        EventManager::Instance()->RegisterHandler(Events::Collision, counter);
    }

    void TearDown() override
    {
        for (Object3D* object : objects)
            delete object;
        // Most tests never create the application, so it is deleted only when it exists; asking
        // for the instance without that test could create one just to delete it.
        if (App::Exists())
            delete App::Instance();
        for (auto erase : { &DeleteIfThere<Physics>, &DeleteIfThere<EventManager>, &DeleteIfThere<Terrain>,
                            &DeleteIfThere<ResourceArchive> })
            erase();
        unsetenv("VNH_COLLISION_LOG");
    }

    template <class T>
    static void DeleteIfThere()
    {
        if (T::Exists())
            delete T::Instance();
    }

    Object3D* Make(int type, Vector3 position, float radius, bool flying)
    {
        Object3D* object = new Object3D(position.x, position.y, position.z);
        object->SetType(type);
        object->GetBody().radius = radius;
        object->GetBody().resting = flying ? 0 : 1;
        // The projectile is 10000 times lighter than anything else, so in a hit it is the
        // projectile that is thrown back.
        object->GetBody().mass = type == 3 ? 0.05f : 500.0f;
        objects.push_back(object);
        // The node is chosen from the position and radius given here. Changing the body later does
        // not file the object again.
        tree.Insert(object, position.x, position.z, radius);
        return object;
    }

    // A projectile flying in +x fast enough to reach an obstacle 1.5 ahead within the step.
    Object3D* Shot(Vector3 position)
    {
        // With radii of 0.5 each and centres 1.5 apart, the gap is 0.5, well within the 2.0 the
        // heading covers.
        Object3D* shot = Make(3, position, 0.5f, true);
        shot->GetBody().heading = Vector3(2.0f, 0, 0);
        return shot;
    }

    // The result is the running total of collisions, not the number from this pass, so a test that
    // calls it again must reset the counter or allow for earlier hits. Output is captured round
    // the pass alone.
    int Collide()
    {
        testing::internal::CaptureStdout();
        tree.Collide();
        output = testing::internal::GetCapturedStdout();
        EventManager::Instance()->Tick(1e9f);
        return collisions;
    }

    static int Count(const std::string& text, const std::string& line)
    {
        int n = 0;
        // The search goes on one character after each match, so overlapping matches count as well.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }

    QuadTree tree;
    std::vector<Object3D*> objects;
    int collisions = 0;
    std::string output;
};

TEST_F(QuadTreeTest, ObjectsGoToTheDeepestNodeThatHoldsTheirCircle)
{
    // A circle moves down while it lies wholly on one side of both centre lines. (100, 33) with
    // radius 2 enters the quarter centred at (96, 32) and stops there, since it spans z from 31 to
    // 35. (10.5, 10.5) goes by way of (32, 32) to (16, 16).
    const struct { float x, z, radius, centreX, centreZ, half; } cases[] = {
        { 64.5f, 10.5f, 1.0f, 64, 64, 64 },          // straddles the root's x = 64 line
        { 10.5f, 10.5f, 0.125f, 16, 16, 16 },
        { 64.0f, 10.0f, 0.0f, 48, 16, 16 },          // on the line: the lower side
        { 100.0f, 33.0f, 2.0f, 96, 32, 32 },         // straddles z = 32 inside the greater-x quarter
        { 120.0f, 120.0f, 0.5f, 112, 112, 16 },
    };
    for (const auto& c : cases) {
        Object3D* object = Make(1, Vector3(c.x, 0, c.z), c.radius, false);
        float cx = 0, cz = 0, half = 0;
        ASSERT_TRUE(tree.FindNode(object, &cx, &cz, &half)) << c.x << ", " << c.z;
        EXPECT_EQ(cx, c.centreX) << c.x << ", " << c.z;
        EXPECT_EQ(cz, c.centreZ) << c.x << ", " << c.z;
        EXPECT_EQ(half, c.half) << c.x << ", " << c.z;
    }
    EXPECT_TRUE(tree.Remove(objects[1]));
    EXPECT_FALSE(tree.Remove(objects[1]));
    EXPECT_EQ(tree.ObjectCount(), 4);
    // Clearing removes the nodes too, so the insert inside Make finds nowhere to file the object.
    // It still lands in the objects list and is deleted with the others.
    tree.Clear();
    EXPECT_EQ(tree.ObjectCount(), 0);
    Make(1, Vector3(5, 0, 5), 1.0f, false);
    EXPECT_EQ(tree.ObjectCount(), 0) << "no nodes, nothing filed";
}

TEST_F(QuadTreeTest, ProjectileInALeafHitsATowerInTheRoot)
{
    Object3D* tower = Make(13, Vector3(64.5f, 0.5f, 10.5f), 1.0f, false);
    // A heading of its own lets the test see that the tower gets its motion back after the hit.
    tower->GetBody().heading = Vector3(0, 0.25f, 0);
    Object3D* shot = Shot(Vector3(62.0f, 0.5f, 10.5f));
    shot->GetBody().radius = 0.5f;
    shot->SetTarget(tower);
    float cx = 0, cz = 0, half = 0;
    ASSERT_TRUE(tree.FindNode(shot, &cx, &cz, &half));
    EXPECT_EQ(half, 16.0f);
    EXPECT_EQ(Collide(), 1);
    EXPECT_LT(shot->GetBody().heading.x, 0.0f) << "bounced back";
    EXPECT_EQ(shot->GetTarget(), nullptr);
    EXPECT_EQ(tower->GetBody().heading.y, 0.25f) << "the tower's motion is restored";
    EXPECT_FALSE(tree.FindNode(shot, &cx, &cz, &half)) << "taken out of its node, alive for the next rebuild";
    EXPECT_TRUE(shot->IsAlive());
}

TEST_F(QuadTreeTest, ProgressLinesReachTheStandardOutputOnlyWhenTheSettingAsks)
{
    struct Case { const char* setting; bool shown; } cases[] = {
        { nullptr, false }, { "0", false }, { "yes", false }, { "1", true },
    };
    for (const Case& c : cases) {
        // Every case starts with a new Physics, so that the setting in force for that case is the
        // one used. Initialising the tree again leaves out the objects of earlier cases, and
        // resetting the count makes up for the running total.
        delete Physics::Instance();
        if (c.setting)
            setenv("VNH_COLLISION_LOG", c.setting, 1);
        else
            unsetenv("VNH_COLLISION_LOG");
        Physics::Instance()->BuildCollisionTable();
        tree.Init(64.0f, 64.0f, 64.0f, QuadTree::kDepth);
        Make(13, Vector3(11.5f, 0.5f, 10.5f), 0.5f, false);
        Shot(Vector3(10.0f, 0.5f, 10.5f));
        collisions = 0;
        EXPECT_EQ(Collide(), 1) << "the pass itself does not depend on the setting";
        const std::string lines = c.shown ? "passed initial spherical check\npassed trivial rejection\ncollision resolve\n" : "";
        EXPECT_EQ(output, lines) << (c.setting ? c.setting : "unset");
    }
}

TEST_F(QuadTreeTest, TwoProjectilesNeverCollide)
{
    // The centres are 0.6 apart with radii adding up to 1.0, so the two overlap from the start;
    // the pair must be dropped before the spherical check.
    Object3D* first = Shot(Vector3(10.2f, 0.5f, 10.5f));
    Shot(Vector3(10.8f, 0.5f, 10.5f));
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Count(output, "passed initial spherical check"), 0);
    EXPECT_EQ(first->GetBody().heading.x, 2.0f);
}

TEST_F(QuadTreeTest, ALoneProjectileGetsNoGroundTest)
{
    Shot(Vector3(10.5f, 0.5f, 10.5f));
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(output, "");
}

TEST_F(QuadTreeTest, NothingCollidesWhilePaused)
{
    Make(13, Vector3(11.5f, 0.5f, 10.5f), 0.5f, false);
    Object3D* shot = Shot(Vector3(10.0f, 0.5f, 10.5f));
    App::Instance()->m_paused = true;   // no archive here: the application only carries the flag
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(shot->GetBody().heading.x, 2.0f);
    EXPECT_EQ(shot->GetBody().position.x, 10.0f);
    // The same pair, untouched and still filed, collides as soon as the flag is cleared, which
    // shows that the pause alone held it back.
    App::Instance()->m_paused = false;
    EXPECT_EQ(Collide(), 1);
}

TEST_F(QuadTreeTest, RebuildFilesLiveMovableObjectsOfTheRenderSet)
{
    Graphics* graphics = Graphics::Instance();
    const struct { bool alive, immovable; } cases[] = { { true, false }, { false, false }, { true, true } };
    for (const auto& c : cases) {
        Object3D* object = new Object3D(20.0f, 0.0f, 20.0f);
        object->SetType(33);
        object->GetBody().immovable = c.immovable ? 1 : 0;
        if (!c.alive)
            object->Kill();
        // These objects go to the render set and not into the fixture's list, so TearDown does not
        // delete them. Of the three, only the live and movable one may be filed.
        graphics->AddObject(object);
    }
    tree.Rebuild();
    EXPECT_EQ(tree.ObjectCount(), 1);
    delete graphics;
}
