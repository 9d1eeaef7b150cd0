#version 120
// Outline shell: the enlarged model, drawn with front faces culled, in solid black.

#ifdef PALETTE_FRAMES
// A whole model in one draw: each vertex names its frame's matrix (texture set 0, x).
uniform mat4 WorldViewProjMatrices[PALETTE_FRAMES];
#define WorldViewProjMatrix WorldViewProjMatrices[int(gl_MultiTexCoord0.x)]
#else
uniform mat4 WorldViewProjMatrix;
#endif

void Main()
{
    gl_Position = WorldViewProjMatrix * gl_Vertex;
    gl_FrontColor = vec4(0.0, 0.0, 0.0, 1.0);
}
