#pragma once
// A vertex shader: a GLSL 1.20 program with only a vertex stage, so fragments keep the fixed-function texture
// stages. Its "function" is the NUL-terminated GLSL source with an entry point main() that writes gl_Position in
// Direct3D clip space (z from 0 to w), gl_FrontColor and gl_TexCoord[n]; the layer appends the remap of z to
// OpenGL's -w..w. Vertex data arrives as gl_Vertex, gl_Normal, gl_Color and gl_MultiTexCoordN.

#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "d3d9/ShaderUniforms.h"
#include "d3d9/Unknown.h"

class IDirect3DVertexShader9 : public IUnknown
{
public:
    // Compiles and links source; false (with the compiler's log on stderr) when it does not build.
    bool Build(const char* source, ShaderUniforms* uniforms);
    ~IDirect3DVertexShader9() override;

    // Copies the source text with its terminator into data (when not null) and sets *size to its length.
    HRESULT GetFunction(void* data, UINT* size) const;

    // The OpenGL program; the device makes it current for a draw (layer use).
    GLuint Program() const { return m_program; }

    // Gives the current program the clip-space half-pixel shift of the draw and the uniform values set since
    // its last draw, each one only when it changed (layer use).
    void SendUniforms(const float halfPixel[2]);

    // Returns the source text as given to Build.
    const std::string& Source() const { return m_source; }

    // Returns the program text that OpenGL compiles for source: the source with its main() renamed and a main()
    // that calls it, then maps z from 0..w to -w..w and moves x and y by the half-pixel shift.
    static std::string WithDepthRemap(const std::string& source);

private:
    struct Uniform {
        std::string name;
        GLint location;
        GLenum type;
        GLint size;
        const ShaderUniforms::Value* value = nullptr;   // found at the first draw after it was set
        unsigned uploadedVersion = 0;                   // the value's version the program holds; 0: none
    };

    void Upload(const Uniform& uniform, const std::vector<float>& values) const;

    std::string m_source;
    GLuint m_program = 0;
    GLuint m_shader = 0;
    GLint m_halfPixelLocation = -1;
    float m_halfPixel[2] = {};
    bool m_halfPixelSent = false;
    ShaderUniforms* m_uniforms = nullptr;
    std::vector<Uniform> m_active;
    unsigned m_uploadedVersion = ~0u;
};
