/*
 * Checks how the renderer's factory turns type numbers into objects: their scale, body, animation
 * and place, and their order in the render set. GraphicsFixture gives each test a newly
 * initialised renderer on the suite's shared device, so the render set holds only what that test
 * made. Objects from CreateObject and CreateObjectOnCell enter that set, which the tests of order,
 * search and removal then read. Those from CreateSceneryObject stay outside it and belong to the
 * caller.
 */
#include <algorithm>
#include <string>

#include "scene/Mesh3D.h"
#include "scene/ModelList.h"
#include "tests/scene/GraphicsFixture.h"

namespace {

class FactoryTest : public GraphicsFixture
{
protected:
    // The animation set that the object's current track plays, as an index of its controller's sets.
    static int PlayingSet(Object3D* object)
    {
        // The controller is used unchecked, so callers must first make sure that the object has
        // one.
        ID3DXAnimationController* controller = object->GetController();
        ID3DXAnimationSet* playing = nullptr;
        D3DXTRACK_DESC desc = {};
        for (UINT track = 0; track < 2; ++track) {
            controller->GetTrackDesc(track, &desc);
            // The first enabled track wins. Testing playing as well keeps a second enabled track
            // from overwriting a pointer whose reference is still to be released.
            if (desc.Enable && !playing)
                controller->GetTrackAnimationSet(track, &playing);
        }
        // Stays -1 when neither track is enabled or the playing set is not among the controller's
        // own.
        int found = -1;
        for (UINT i = 0; i < controller->GetNumAnimationSets(); ++i) {
            ID3DXAnimationSet* set = nullptr;
            controller->GetAnimationSet(i, &set);
            if (set == playing && found < 0)
                found = int(i);
            // GetAnimationSet and GetTrackAnimationSet both add a reference, so each set is
            // released once it has been compared.
            set->Release();
        }
        if (playing)
            playing->Release();
        return found;
    }
};

TEST_F(FactoryTest, LoadsEveryModelOfTheRealArchiveWithoutAFailureInTheLog)
{
    for (int type = 0; type < kObjectTypeCount; ++type) {
        Mesh3D* model = graphics->GetModel(type);
        ASSERT_NE(model, nullptr) << type;
        EXPECT_NE(model->m_firstFrame, nullptr) << ModelList::FileName(type);
    }
    // Valid types run from 0 to kObjectTypeCount - 1; the numbers just outside both ends give
    // null.
    EXPECT_EQ(graphics->GetModel(kObjectTypeCount), nullptr);
    EXPECT_EQ(graphics->GetModel(-1), nullptr);
    EXPECT_TRUE(graphics->HasToonShader());
    EXPECT_TRUE(graphics->HasOutlineShader());
    const std::string log = ReadText(folder + "/LOG.html");
    // This also proves that the log was read: ReadText returns an empty string for an unreadable
    // file, and the search for red below would pass on that.
    EXPECT_NE(log.find("Terrain built"), std::string::npos) << log;
    EXPECT_EQ(log.find("color=red"), std::string::npos) << log;
}

TEST_F(FactoryTest, GivesEachTypeItsScaleBodyAndFirstAnimation)
{
    // The rows sample the type numbers, and pairs such as 5 and 8 or 13 and 24 expect equal
    // values. The last field is the index PlayingSet should return.
    struct Case {
        int type;
        float sx, sy, sz, radius, mass;
        bool resting, immovable;
        int set;
    } cases[] = {
        { 0, 1, 1, 1, 2.0f, 500, true, true, 0 },           { 1, 1, 1, 1, 2.0f, 500, true, true, 0 },
        { 2, 5, 5, 5, 2.5f, 50000, true, true, 0 },         { 3, 0.5f, 0.5f, 0.5f, 0.125f, 0.05f, false, false, 0 },
        { 4, 1, 1, 1, 2.0f, 500, true, true, 0 },           { 5, 1, 1, 1, 0.5f, 500, true, true, 0 },
        { 8, 1, 1, 1, 0.5f, 500, true, true, 0 },           { 9, 1, 1, 1, 2.0f, 500, true, true, 0 },
        { 12, 1, 1, 1, 2.0f, 500, true, true, 0 },          { 13, 1, 2, 1, 1.0f, 500, true, false, 0 },
        { 24, 1, 2, 1, 1.0f, 500, true, false, 0 },         { 25, 1, 4, 1, 1.0f, 100, true, false, 0 },
        { 28, 1, 4, 1, 1.0f, 100, true, false, 0 },         { 29, 0.02f, 0.02f, 0.02f, 1.0f, 5000, false, false, 3 },
        { 32, 0.02f, 0.02f, 0.02f, 1.0f, 5000, false, false, 3 },
        { 33, 0.03f, 0.03f, 0.03f, 1.0f, 5, false, false, 0 },
        { 40, 0.1f, 0.1f, 0.1f, 1.0f, 5, false, false, 0 },  { 44, 0.02f, 0.02f, 0.02f, 1.0f, 5, false, false, 0 },
        { 45, 0.2f, 0.2f, 0.2f, 2.0f, 500, true, true, 0 }, { 46, 0.5f, 0.5f, 0.5f, 2.0f, 500, true, true, 0 },
        { 47, 0.4f, 0.4f, 0.4f, 2.0f, 500, true, true, 0 },
    };
    for (const Case& c : cases) {
        Object3D* object = nullptr;
        graphics->CreateObject(1.0f, 2.0f, 3.0f, c.type, false, &object, 5001);
        ASSERT_NE(object, nullptr) << c.type;
        EXPECT_EQ(object->GetType(), c.type);
        const D3DXMATRIX& scale = object->GetScaleMatrix();
        EXPECT_FLOAT_EQ(scale._11, c.sx) << c.type;
        EXPECT_FLOAT_EQ(scale._22, c.sy) << c.type;
        EXPECT_FLOAT_EQ(scale._33, c.sz) << c.type;
        const PhysicsBody& body = object->GetBody();
        EXPECT_FLOAT_EQ(body.radius, c.radius) << c.type;
        EXPECT_FLOAT_EQ(body.mass, c.mass) << c.type;
        EXPECT_EQ(body.resting != 0, c.resting) << c.type;
        EXPECT_EQ(body.immovable != 0, c.immovable) << c.type;
        EXPECT_FLOAT_EQ(body.position.y, 2.0f);
        // Models without a controller skip the animation check, so a row's set number counts only
        // where there is one.
        if (object->GetController()) {
            EXPECT_EQ(PlayingSet(object), c.set) << c.type;
        }
    }
    Object3D* bully = nullptr;
    graphics->CreateObject(0, 0, 0, kObjectBully + 2, false, &bully, 5002);
    // The loop above would silently pass a bully without a controller, so its presence is asserted
    // here.
    ASSERT_NE(bully->GetController(), nullptr) << "the bully model carries its animation sets";
}

TEST_F(FactoryTest, ATypeOutsideTheTableMakesNothingButStillRaisesDust)
{
    for (int type : { int(kObjectTypeCount), -1, 1000 }) {
        // Starts as a non-null junk pointer, never dereferenced, so that the null found afterwards
        // must have been written by the factory.
        Object3D* object = reinterpret_cast<Object3D*>(&type);
        const size_t effects = graphics->GetEmitters().size();
        graphics->CreateObject(1, 0, 1, type, true, &object, 0);
        EXPECT_EQ(object, nullptr) << type;
        // Each call with the dust flag set adds one emitter although no object is made: effects +
        // 1 here, then effects + 2. The last call has the flag off and leaves the count alone, and
        // it may pass a null out pointer.
        EXPECT_EQ(graphics->GetEmitters().size(), effects + 1) << type;
        object = reinterpret_cast<Object3D*>(&type);
        graphics->CreateObjectOnCell(3, 4, type, true, &object, 0);
        EXPECT_EQ(object, nullptr) << type;
        EXPECT_EQ(graphics->GetEmitters().size(), effects + 2) << type;
        graphics->CreateObject(1, 0, 1, type, false, nullptr, 0);
        EXPECT_EQ(graphics->GetEmitters().size(), effects + 2) << type;
    }
    EXPECT_TRUE(graphics->GetRenderSet().empty());
}

TEST_F(FactoryTest, PlacesCellObjectsAtTheCellCentreAndTheTypesHeight)
{
    Object3D* grader = MakeOnCell(10, 20, kObjectFirstGrader);
    Object3D* castle = MakeOnCell(0, 127, kObjectCastle);
    ASSERT_NE(grader, nullptr);
    EXPECT_EQ(grader->GetCellX(), 10u);
    EXPECT_EQ(grader->GetCellZ(), 20u);
    EXPECT_FLOAT_EQ(grader->GetBody().position.x, 10.5f);
    // Rows count against the z axis: row 20 lies at 127 - 20 + 0.5 = 107.5 and row 127 at 0.5.
    // Columns are not flipped, so column 10 lies at 10.5.
    EXPECT_FLOAT_EQ(grader->GetBody().position.z, 127.0f - 20.0f + 0.5f);
    EXPECT_FLOAT_EQ(grader->GetBody().position.y, 1.0f);
    EXPECT_FLOAT_EQ(castle->GetBody().position.z, 0.5f);
    EXPECT_FLOAT_EQ(castle->GetBody().position.y, 0.0f);
}

TEST_F(FactoryTest, TheRenderSetOrdersByTypeAndKeepsInsertionOrderWithinAType)
{
    // All objects share one cell, so only type and insertion can order them. The expected types
    // are 2, 2, 4, 4, 33, 33, 33, 47, which is made[3], [7], [1], [4], [0], [2], [5], [6].
    const int types[] = { 33, 4, 33, 2, 4, 33, 47, 2 };
    std::vector<Object3D*> made;
    for (int type : types)
        made.push_back(MakeOnCell(5, 5, type));
    std::vector<Object3D*> expected = made;
    // The sort must be stable, or objects of equal type could lose the insertion order that is
    // being tested.
    std::stable_sort(expected.begin(), expected.end(),
                     [](Object3D* a, Object3D* b) { return a->GetType() < b->GetType(); });
    const Graphics::ObjectSet& set = graphics->GetRenderSet();
    EXPECT_EQ(std::vector<Object3D*>(set.begin(), set.end()), expected);

    Graphics::ObjectSet::iterator first, last;
    graphics->FindObjectsOfType(33, &first, &last);
    EXPECT_EQ(std::vector<Object3D*>(first, last), (std::vector<Object3D*>{ made[0], made[2], made[5] }));
    graphics->FindObjectsOfType(3, &first, &last);
    // A type with no objects gives an empty range, first equal to last.
    EXPECT_EQ(first, last);
}

TEST_F(FactoryTest, SceneryObjectsStayOutOfTheSceneAndKeepTheirConstructionBody)
{
    Object3D* flag = graphics->CreateSceneryObject(7, 9, kObjectWaypointFlag + 1, false);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(graphics->GetRenderSet().empty());
    Graphics::ObjectSet::iterator first, last;
    graphics->FindObjectsOfType(kObjectWaypointFlag + 1, &first, &last);
    EXPECT_EQ(first, last);
    EXPECT_EQ(flag->GetCellX(), 7u);
    EXPECT_EQ(flag->GetCellZ(), 9u);
    EXPECT_FLOAT_EQ(flag->GetBody().radius, 1.0f);
    EXPECT_FLOAT_EQ(flag->GetBody().mass, 0.05f);
    EXPECT_EQ(flag->GetBody().resting, 1);
    EXPECT_EQ(flag->GetBody().immovable, 0);
    EXPECT_NE(flag->GetFrameRoot(), nullptr);
    EXPECT_EQ(graphics->CreateSceneryObject(7, 9, kObjectTypeCount, false), nullptr);
    // The render set does not hold the flag, so the test has to delete it.
    delete flag;
}

TEST_F(FactoryTest, RemovingTheDeadDeletesThemAndForgetsTheShotsAtThem)
{
    Object3D* tower = MakeOnCell(5, 5, kObjectAttackTower);
    Object3D* grader = MakeOnCell(6, 6, kObjectFirstGrader);
    Object3D* projectile = nullptr;
    graphics->CreateObject(5.5f, 1.0f, 5.5f, kObjectProjectile, false, &projectile, 0);
    projectile->SetTarget(grader);
    grader->Kill();
    // The grader is deleted here, so its pointer must not be used from this point on.
    graphics->RemoveDeadObjects();
    // A reference to the live set, so the last check sees the second removal without fetching it
    // again.
    const Graphics::ObjectSet& set = graphics->GetRenderSet();
    // The projectile comes first although the tower was made earlier, because the set orders by
    // type.
    EXPECT_EQ(std::vector<Object3D*>(set.begin(), set.end()), (std::vector<Object3D*>{ projectile, tower }));
    // A target left in place would point at the deleted grader.
    EXPECT_EQ(projectile->GetTarget(), nullptr);
    tower->Kill();
    projectile->Kill();
    graphics->RemoveDeadObjects();
    EXPECT_TRUE(set.empty());
}

}
