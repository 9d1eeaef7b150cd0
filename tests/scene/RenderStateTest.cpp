/*
 * Checks which Direct3D 9 device states the RenderState presets write and which they leave alone.
 * The fixture first gives the device contrary values, a test applies a preset, and ReadState
 * fetches the result from the device itself. A state still at its contrary value was left to the
 * caller, which is how the tests tell a preset that sets culling from one that keeps it. Expected
 * tables check chosen states, while Snapshot compares the whole list at once.
 */
#include "scene/RenderState.h"

#include "tests/scene/SceneTestSupport.h"

namespace {

// Picks the getter in ReadState and so what a State's other fields mean: stage counts for kStage
// and kSampler only, and type is ignored for kFvf.
enum Kind { kRender, kStage, kSampler, kFvf };

// One device state: a render state, a texture-stage state of a stage, a sampler state of a sampler, or the FVF.
struct State {
    Kind kind;
    DWORD stage;
    DWORD type;
};

DWORD ReadState(IDirect3DDevice9* device, const State& s)
{
    // The getters' results are not checked. If one fails without writing, this marker comes back
    // and matches none of the expected values.
    DWORD value = 0xDEADBEEF;
    switch (s.kind) {
    case kRender: device->GetRenderState(D3DRENDERSTATETYPE(s.type), &value); break;
    case kStage: device->GetTextureStageState(s.stage, D3DTEXTURESTAGESTATETYPE(s.type), &value); break;
    case kSampler: device->GetSamplerState(s.stage, D3DSAMPLERSTATETYPE(s.type), &value); break;
    case kFvf: device->GetFVF(&value); break;
    }
    return value;
}

// Every state that some preset sets.
const State kPresetStates[] = {
    { kRender, 0, D3DRS_ALPHABLENDENABLE }, { kRender, 0, D3DRS_CULLMODE },    { kRender, 0, D3DRS_LIGHTING },
    { kRender, 0, D3DRS_ZENABLE },          { kRender, 0, D3DRS_SRCBLEND },    { kRender, 0, D3DRS_DESTBLEND },
    { kRender, 0, D3DRS_BLENDOP },          { kStage, 0, D3DTSS_RESULTARG },   { kSampler, 0, D3DSAMP_ADDRESSU },
    { kSampler, 0, D3DSAMP_ADDRESSV },      { kSampler, 0, D3DSAMP_MINFILTER }, { kSampler, 0, D3DSAMP_MAGFILTER },
    { kSampler, 0, D3DSAMP_MIPFILTER },     { kStage, 1, D3DTSS_COLOROP },     { kStage, 0, D3DTSS_COLOROP },
    { kStage, 0, D3DTSS_COLORARG1 },        { kStage, 1, D3DTSS_COLORARG1 },   { kFvf, 0, 0 },
};

// The values follow the order of kPresetStates, so two snapshots compare element by element and a
// single changed state makes them differ.
std::vector<DWORD> Snapshot(IDirect3DDevice9* device)
{
    std::vector<DWORD> values;
    for (const State& s : kPresetStates)
        values.push_back(ReadState(device, s));
    return values;
}

// States far from every preset's values, so that a preset that touches one shows.
void SetContraryStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The tests read clockwise culling afterwards as proof that a preset left culling alone;
    // kOpaque sets D3DCULL_CCW instead.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT);
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    // Stays in place after SetAlphaTexture, which shows that it does not touch the stage
    // operations, whereas the presets tested replace it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    // kTerrainLines leaves this as it is, while kScreenColour changes it to D3DTA_CURRENT.
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetFVF(D3DFVF_XYZ);
}

struct Expected {
    State state;
    DWORD value;
};

// Shared by kOpaque and kTerrain. Culling is left out because the two differ there, so each test
// checks it separately; the vertex format and the first colour argument of stage 1 are not covered
// either.
const Expected kOpaqueTerrainStates[] = {
    { { kRender, 0, D3DRS_ALPHABLENDENABLE }, FALSE },      { { kRender, 0, D3DRS_LIGHTING }, FALSE },
    { { kRender, 0, D3DRS_ZENABLE }, D3DZB_TRUE },           { { kRender, 0, D3DRS_SRCBLEND }, D3DBLEND_SRCALPHA },
    { { kRender, 0, D3DRS_DESTBLEND }, D3DBLEND_INVSRCALPHA }, { { kRender, 0, D3DRS_BLENDOP }, D3DBLENDOP_ADD },
    { { kStage, 0, D3DTSS_RESULTARG }, D3DTA_CURRENT },      { { kSampler, 0, D3DSAMP_ADDRESSU }, D3DTADDRESS_WRAP },
    { { kSampler, 0, D3DSAMP_ADDRESSV }, D3DTADDRESS_WRAP }, { { kSampler, 0, D3DSAMP_MINFILTER }, D3DTEXF_LINEAR },
    { { kSampler, 0, D3DSAMP_MAGFILTER }, D3DTEXF_LINEAR },  { { kSampler, 0, D3DSAMP_MIPFILTER }, D3DTEXF_LINEAR },
    { { kStage, 1, D3DTSS_COLOROP }, D3DTOP_DISABLE },       { { kStage, 0, D3DTSS_COLOROP }, D3DTOP_MODULATE },
    { { kStage, 0, D3DTSS_COLORARG1 }, D3DTA_TEXTURE },
};

}

class RenderStateTest : public SceneDeviceFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to come first, since it provides the device that the next line
        // writes to.
        SceneDeviceFixture::SetUp();
        SetContraryStates(device);
    }
    void TearDown() override
    {
        // Deleted before the device goes, so that the next test begins with a new instance and
        // nothing remembered from this one.
        delete RenderState::Instance();
        SceneDeviceFixture::TearDown();
    }

    // The range is half open, as std::begin and std::end give it. EXPECT_EQ does not stop the
    // loop, so one run reports all the wrong states, each named by its kind, stage and type.
    void ExpectStates(const Expected* begin, const Expected* end)
    {
        for (const Expected* e = begin; e != end; ++e)
            EXPECT_EQ(ReadState(device, e->state), e->value) << "kind " << e->state.kind << " stage " << e->state.stage
                                                        << " type " << e->state.type;
    }
};

TEST_F(RenderStateTest, OpaqueAfterAlphaTextureWrapsWithoutBlending)
{
    // Goes first to leave clamped addressing and blending behind, which kOpaque then has to turn
    // back to wrapping and no blending.
    RenderState::Instance()->SetAlphaTexture(device);
    EXPECT_EQ(ReadState(device, { kRender, 0, D3DRS_ALPHABLENDENABLE }), DWORD(TRUE));
    EXPECT_EQ(ReadState(device, { kSampler, 0, D3DSAMP_ADDRESSU }), DWORD(D3DTADDRESS_CLAMP));
    EXPECT_EQ(ReadState(device, { kStage, 0, D3DTSS_COLOROP }), DWORD(D3DTOP_ADD)) << "alpha texture keeps stage ops";

    RenderState::Instance()->SetPreset(RenderState::kOpaque, device);
    ExpectStates(std::begin(kOpaqueTerrainStates), std::end(kOpaqueTerrainStates));
    EXPECT_EQ(ReadState(device, { kRender, 0, D3DRS_CULLMODE }), DWORD(D3DCULL_CCW));
}

TEST_F(RenderStateTest, TerrainPresetKeepsTheCallersCulling)
{
    RenderState::Instance()->SetPreset(RenderState::kTerrain, device);
    ExpectStates(std::begin(kOpaqueTerrainStates), std::end(kOpaqueTerrainStates));
    // The contrary value survives, so terrain is drawn with whatever culling the caller chose.
    EXPECT_EQ(ReadState(device, { kRender, 0, D3DRS_CULLMODE }), DWORD(D3DCULL_CW));
}

TEST_F(RenderStateTest, VertexColourPresetsSelectDiffuseAndTheirFormat)
{
    // The first row's TRUE and D3DTA_TFACTOR equal the contrary values, so that preset must end
    // with blending on and the stage 1 argument untouched. The second row's values both differ
    // from them, so that preset has to write them.
    struct Case { int preset; DWORD fvf; DWORD alphaBlend; DWORD stage1Arg1; } cases[] = {
        { RenderState::kTerrainLines, 0x542, TRUE, D3DTA_TFACTOR },
        { RenderState::kScreenColour, 0x44, FALSE, D3DTA_CURRENT },
    };
    for (const Case& c : cases) {
        // Needed for each case: otherwise the second preset would start from what the first one
        // left, and a state it fails to set could pass.
        SetContraryStates(device);
        RenderState::Instance()->SetPreset(c.preset, device);
        EXPECT_EQ(ReadState(device, { kFvf, 0, 0 }), c.fvf) << c.preset;
        // Selecting the first argument, with diffuse as that argument, takes the colour from the
        // vertices and leaves the texture out of it.
        EXPECT_EQ(ReadState(device, { kStage, 0, D3DTSS_COLOROP }), DWORD(D3DTOP_SELECTARG1)) << c.preset;
        EXPECT_EQ(ReadState(device, { kStage, 0, D3DTSS_COLORARG1 }), DWORD(D3DTA_DIFFUSE)) << c.preset;
        EXPECT_EQ(ReadState(device, { kRender, 0, D3DRS_ALPHABLENDENABLE }), c.alphaBlend) << c.preset;
        EXPECT_EQ(ReadState(device, { kStage, 1, D3DTSS_COLORARG1 }), c.stage1Arg1) << c.preset;
        EXPECT_EQ(ReadState(device, { kRender, 0, D3DRS_CULLMODE }), DWORD(D3DCULL_CW)) << c.preset;
    }
}

TEST_F(RenderStateTest, UnknownPresetsChangeNothing)
{
    // Taken once, before the loop. No call may change a state, so the same values hold for each
    // number tried, and a change made by one would show in the later comparisons too.
    const std::vector<DWORD> before = Snapshot(device);
    // SetPreset takes a plain int, so negative numbers are tried as well as small ones that stand
    // for no preset.
    for (int preset : { 0, 2, 5, 7, -1, -6 }) {
        RenderState::Instance()->SetPreset(preset, device);
        EXPECT_EQ(Snapshot(device), before) << preset;
    }
}
