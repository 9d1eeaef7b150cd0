#version 120
// Toon shading: the lighting term picks a band of the toon ramp on texture stage 0,
// the material colour comes through as the vertex colour and the stage multiplies the two.

#ifdef PALETTE_FRAMES
// A whole model in one draw: each vertex names its frame's matrices and its material's colour (texture set 0).
uniform mat4 WorldViewMatrices[PALETTE_FRAMES];
uniform mat4 WorldViewProjMatrices[PALETTE_FRAMES];
uniform vec4 Colors[PALETTE_COLOURS];
#define WorldViewMatrix WorldViewMatrices[int(gl_MultiTexCoord0.x)]
#define WorldViewProjMatrix WorldViewProjMatrices[int(gl_MultiTexCoord0.x)]
#define Color Colors[int(gl_MultiTexCoord0.y)]
#else
uniform mat4 WorldViewMatrix;
uniform mat4 WorldViewProjMatrix;
uniform vec4 Color;
#endif
uniform vec4 LightDirection;

void Main()
{
    // The renderer's light vector is taken in view space, travelling away from the camera,
    // so whatever faces the viewer is lit; normalised here because it arrives 28 units long.
    vec3 normal = normalize((WorldViewMatrix * vec4(gl_Normal, 0.0)).xyz);
    vec3 towardsLight = -normalize(LightDirection.xyz);
    float lit = 0.5 + 0.5 * dot(normal, towardsLight);

    gl_Position = WorldViewProjMatrix * gl_Vertex;
    gl_FrontColor = Color;
    // The ramp is sampled with wrapping: keep clear of its ends so the dark band never bleeds into the lit one.
    gl_TexCoord[0] = vec4(clamp(lit, 0.02, 0.98), 0.5, 0.0, 1.0);
}
