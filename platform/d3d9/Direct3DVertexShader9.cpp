/*
 * Turns GLSL vertex shader source into an OpenGL program and keeps its uniforms up to date. Build
 * wraps the source's main, compiles and links it, and lists the active uniforms. SendUniforms then
 * compares version numbers with the ShaderUniforms table and passes changed values to Upload. The
 * table is held by pointer and read at each send, so it must outlive that use. SendUniforms needs
 * a successful Build and the program in use, as glUniform calls act on the current program.
 */
#include "d3d9/Direct3DVertexShader9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "d3d9/D3D9Constants.h"

namespace {

// Appended after the source, whose main has been renamed, so this main runs last. Direct3D clips z
// to 0..w and OpenGL to -w..w: 2z - w maps 0 to -w and w to w. The half-pixel shift is multiplied
// by w because the perspective divide takes w out again, leaving the same shift at every depth.
// The leading newline keeps #undef on its own line when the source ends without one.
const char kDepthRemapTail[] =
    "\n#undef main\n"
    "uniform vec2 vnh_halfPixel;\n"
    "void main()\n"
    "{\n"
    "    vnh_shader_main();\n"
    "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    "    gl_Position.xy += vnh_halfPixel * gl_Position.w;\n"
    "}\n";
const char kHalfPixelUniform[] = "vnh_halfPixel";

// Floats per element of a uniform type; 0 for types the layer does not set.
unsigned ComponentCount(GLenum type)
{
    switch (type) {
    case GL_FLOAT: case GL_INT: case GL_BOOL: case GL_SAMPLER_2D: return 1;
    case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: return 2;
    case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: return 3;
    case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_BOOL_VEC4: case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
    }
}

bool Compiled(GLuint shader)
{
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return true;
    // Zeroed and bounded: a longer log is cut to 2047 characters and its terminator.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "vertex shader: %s\n", log);
    return false;
}

bool Linked(GLuint program)
{
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return true;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "vertex shader link: %s\n", log);
    return false;
}

}

std::string IDirect3DVertexShader9::WithDepthRemap(const std::string& source)
{
    // #version must stay the first line; the rename goes right after it.
    std::string versionLine = "#version 120\n";
    // Used whole, under the default version line, when the source does not begin with #version
    // after blanks.
    std::string body = source;
    size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        size_t end = source.find('\n', start);
        // Any blank lines in front stay with the version line. If the source ends without a
        // newline here, the body is empty and one is added below, so that #define starts its own
        // line.
        versionLine = source.substr(0, end == std::string::npos ? source.size() : end + 1);
        body = end == std::string::npos ? std::string() : source.substr(end + 1);
        if (versionLine.back() != '\n')
            versionLine += '\n';
    }
    return versionLine + "#define main vnh_shader_main\n" + body + kDepthRemapTail;
}

bool IDirect3DVertexShader9::Build(const char* source, ShaderUniforms* uniforms)
{
    // Keeps the text as given, without the remap, since GetFunction hands it back.
    m_source = source;
    m_uniforms = uniforms;
    std::string text = WithDepthRemap(m_source);
    const char* texts[] = { text.c_str() };
    m_shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(m_shader, 1, texts, nullptr);
    glCompileShader(m_shader);
    // On failure the objects made so far stay in the members, and the destructor deletes them.
    if (!Compiled(m_shader))
        return false;
    m_program = glCreateProgram();
    glAttachShader(m_program, m_shader);
    glLinkProgram(m_program);
    if (!Linked(m_program))
        return false;

    // If the compiler dropped the uniform the location is -1, which glUniform calls silently
    // ignore.
    m_halfPixelLocation = glGetUniformLocation(m_program, kHalfPixelUniform);
    GLint count = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        // Built-ins cannot be set through glUniform, and the half-pixel uniform is sent separately
        // from SendUniforms' argument.
        if (std::strncmp(name, "gl_", 3) == 0 || std::strcmp(name, kHalfPixelUniform) == 0)
            continue;
        // OpenGL may report an array as "name[0]". Cutting the bracket gives the plain name that
        // Find is asked for, and its location is that of element 0; size still holds the element
        // count.
        if (char* bracket = std::strchr(name, '['))
            *bracket = '\0';
        m_active.push_back({ name, glGetUniformLocation(m_program, name), type, size });
    }
    return true;
}

IDirect3DVertexShader9::~IDirect3DVertexShader9()
{
    if (m_program)
        glDeleteProgram(m_program);
    if (m_shader)
        glDeleteShader(m_shader);
}

HRESULT IDirect3DVertexShader9::GetFunction(void* data, UINT* size) const
{
    // The incoming *size is not consulted, so data must have room for the text and its terminating
    // zero. A call with null data yields that number first.
    if (!size)
        return D3DERR_INVALIDCALL;
    *size = static_cast<UINT>(m_source.size() + 1);
    if (data)
        std::memcpy(data, m_source.c_str(), m_source.size() + 1);
    return D3D_OK;
}

void IDirect3DVertexShader9::SendUniforms(const float halfPixel[2])
{
    // A program keeps its uniforms while others are in use: send only what differs from what it holds.
    if (!m_halfPixelSent || halfPixel[0] != m_halfPixel[0] || halfPixel[1] != m_halfPixel[1]) {
        glUniform2fv(m_halfPixelLocation, 1, halfPixel);
        m_halfPixel[0] = halfPixel[0];
        m_halfPixel[1] = halfPixel[1];
        m_halfPixelSent = true;
    }
    // An equal table version skips the whole walk; this relies on the version changing with every
    // change of a value.
    if (!m_uniforms || m_uniforms->Version() == m_uploadedVersion)
        return;
    for (Uniform& uniform : m_active) {
        // Looked up by name until found, then kept, so the entry must stay at its address. A name
        // without a value yet is tried again at the next table version.
        if (!uniform.value)
            uniform.value = m_uniforms->Find(uniform.name);
        // The second check, per value, avoids resending uniforms that did not change when another
        // one did.
        if (uniform.value && uniform.value->version != uniform.uploadedVersion) {
            Upload(uniform, uniform.value->floats);
            uniform.uploadedVersion = uniform.value->version;
        }
    }
    m_uploadedVersion = m_uniforms->Version();
}

void IDirect3DVertexShader9::Upload(const Uniform& uniform, const std::vector<float>& values) const
{
    unsigned components = ComponentCount(uniform.type);
    if (components == 0)
        return;
    // Sends whole elements, and no more than the array holds: 10 floats for a vec4 array of 8 give
    // 2 elements, and the last 2 floats are left out.
    GLsizei elements = GLsizei(std::min<size_t>(size_t(uniform.size), values.size() / components));
    if (elements == 0)
        return;
    const float* v = values.data();
    switch (uniform.type) {
    case GL_FLOAT: glUniform1fv(uniform.location, elements, v); return;
    case GL_FLOAT_VEC2: glUniform2fv(uniform.location, elements, v); return;
    case GL_FLOAT_VEC3: glUniform3fv(uniform.location, elements, v); return;
    case GL_FLOAT_VEC4: glUniform4fv(uniform.location, elements, v); return;
    case GL_FLOAT_MAT2: glUniformMatrix2fv(uniform.location, elements, GL_FALSE, v); return;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(uniform.location, elements, GL_FALSE, v); return;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(uniform.location, elements, GL_FALSE, v); return;
    default: break;
    }
    // Integer, boolean and sampler uniforms get here. Their values are stored as floats and cut
    // toward zero, so 2.9 becomes 2 and 0.5 makes a boolean false.
    std::vector<GLint> whole(size_t(elements) * components);
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = GLint(v[i]);
    // Matrices have returned above, so the default can only mean 4 components.
    switch (components) {
    case 1: glUniform1iv(uniform.location, elements, whole.data()); return;
    case 2: glUniform2iv(uniform.location, elements, whole.data()); return;
    case 3: glUniform3iv(uniform.location, elements, whole.data()); return;
    default: glUniform4iv(uniform.location, elements, whole.data()); return;
    }
}
