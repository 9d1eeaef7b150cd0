#version 120
// Outline shell: the enlarged model, drawn with front faces culled, in solid black.

uniform mat4 WorldViewProjMatrix;

void Main()
{
    gl_Position = WorldViewProjMatrix * gl_Vertex;
    gl_FrontColor = vec4(0.0, 0.0, 0.0, 1.0);
}
