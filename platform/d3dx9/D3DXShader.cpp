/*
 * Compiles GLSL vertex shaders from files behind the D3DX calls and sets their uniforms by name.
 * Both file entry points lead to Compile, which reads the text, renames the entry function to
 * main, inserts the macros and test-builds the result on the current GL context. That build serves
 * only to collect errors and the active uniforms; what the caller receives is the prepared source
 * text and, on request, a constant table. The table's setters all end at a per-device slot found
 * by SlotOf, which caches the uniform store of the device last used.
 */
#include "d3dx9/D3DXShader.h"

#include <cctype>
#include <cstring>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "win32/WinPath.h"

namespace {

const char kHalfPixelUniform[] = "vnh_halfPixel";   // the device's own uniform (Direct3DVertexShader9.cpp)
const unsigned kVectorSize = 4;
const unsigned kMatrixSize = 16;

bool IsIdentifierChar(char c)
{
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Replaces every whole-word `from` by `to`; false when no `from` is followed by '(' (no function of that name).
bool RenameFunction(std::string& text, const std::string& from, const std::string& to)
{
    bool called = false;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        size_t end = at + from.size();
        // With from "VSMain", "VSMain(" matches, while "VSMain2" and "myVSMain" are left alone
        // because an identifier character touches the match.
        bool whole = (at == 0 || !IsIdentifierChar(text[at - 1])) && (end == text.size() || !IsIdentifierChar(text[end]));
        if (!whole) {
            at = end;
            continue;
        }
        // This looks past the name before the replacement shifts the text, so end is still valid
        // here.
        size_t next = text.find_first_not_of(" \t\r\n", end);
        called = called || (next != std::string::npos && text[next] == '(');
        text.replace(at, from.size(), to);
        // Stepping over the new word keeps the search moving even when from and to are equal, as
        // they are for an entry already called main.
        at += to.size();
    }
    return called;
}

// The macros as #define lines, after the #version line when there is one (it must stay first).
void AddDefines(std::string& text, const D3DXMACRO* defines)
{
    std::string lines;
    // The array ends at the first entry with a null Name; a null Definition makes an empty macro.
    for (; defines && defines->Name; ++defines)
        lines += std::string("#define ") + defines->Name + " " + (defines->Definition ? defines->Definition : "") + "\n";
    size_t start = text.find_first_not_of(" \t\r\n");
    size_t insertAt = 0;
    if (start != std::string::npos && text.compare(start, 8, "#version") == 0) {
        size_t end = text.find('\n', start);
        insertAt = end == std::string::npos ? text.size() : end + 1;
        // A #version line that ends the text without a newline gets one first, or the first
        // #define would be joined to it.
        if (end == std::string::npos)
            lines = "\n" + lines;
    }
    text.insert(insertAt, lines);
}

// The number of floats one element of a uniform takes here; 0 marks a type the table does not
// carry, such as a sampler, and ActiveUniforms then drops it.
unsigned ComponentCount(GLenum type)
{
    switch (type) {
    case GL_FLOAT: case GL_INT: case GL_BOOL: return 1;
    case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: return 2;
    case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: return 3;
    case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_BOOL_VEC4: case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
    }
}

// GL cuts the log to the buffer and ends it with a zero, so at most 4095 characters are returned.
std::string InfoLog(GLuint object, bool program)
{
    char log[4096] = {};
    if (program)
        glGetProgramInfoLog(object, sizeof log, nullptr, log);
    else
        glGetShaderInfoLog(object, sizeof log, nullptr, log);
    return log;
}

// The active uniforms of a linked program with their initial values (a fresh program holds its initialisers).
std::vector<ID3DXConstantTable::Constant> ActiveUniforms(GLuint program)
{
    std::vector<ID3DXConstantTable::Constant> constants;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        unsigned components = ComponentCount(type);
        // Built-ins, the device's own uniform and unsupported types stay out of the table, so
        // callers can neither find nor set them by name.
        if (std::strncmp(name, "gl_", 3) == 0 || std::strcmp(name, kHalfPixelUniform) == 0 || components == 0)
            continue;
        // GL reports an array as "name[0]"; cutting at the bracket leaves the bare name that
        // callers look up.
        if (char* bracket = std::strchr(name, '['))
            *bracket = '\0';
        ID3DXConstantTable::Constant constant{ name, components, unsigned(size), {} };
        // All elements lie one after another, zeroed: a vec3[2] takes 6 floats and its element 1
        // starts at index 3. An element without a location keeps its zeros.
        constant.defaults.resize(size_t(components) * constant.elements);
        for (unsigned e = 0; e < constant.elements; ++e) {
            std::string element = size > 1 ? constant.name + "[" + std::to_string(e) + "]" : constant.name;
            GLint location = glGetUniformLocation(program, element.c_str());
            if (location < 0)
                continue;
            // The range test relies on the GL values from GL_INT_VEC2 to GL_BOOL_VEC4 being
            // consecutive. These types have at most 4 components, so whole is large enough; their
            // values are kept as floats like the rest.
            if (type == GL_INT || type == GL_BOOL || (type >= GL_INT_VEC2 && type <= GL_BOOL_VEC4)) {
                GLint whole[4] = {};
                glGetUniformiv(program, location, whole);
                for (unsigned c = 0; c < components; ++c)
                    constant.defaults[e * components + c] = float(whole[c]);
            } else {
                glGetUniformfv(program, location, &constant.defaults[e * components]);
            }
        }
        constants.push_back(std::move(constant));
    }
    return constants;
}

// Compiles and links text as the device will (with its depth remap); the uniforms on success, the log otherwise.
bool CompileOnContext(const std::string& text, std::vector<ID3DXConstantTable::Constant>* constants,
                      std::string* log)
{
    std::string programText = IDirect3DVertexShader9::WithDepthRemap(text);
    const char* texts[] = { programText.c_str() };
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, texts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *log = InfoLog(shader, false);
        glDeleteShader(shader);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The uniforms must be read before the program is deleted below, since their values live in
    // it.
    if (ok)
        *constants = ActiveUniforms(program);
    else
        *log = InfoLog(program, true);
    glDeleteProgram(program);
    glDeleteShader(shader);
    return ok == GL_TRUE;
}

// The terminating zero is copied too, so the buffer can be read as a C string.
HRESULT TextBuffer(const std::string& text, LPD3DXBUFFER* buffer)
{
    HRESULT hr = D3DXCreateBuffer(DWORD(text.size() + 1), buffer);
    if (SUCCEEDED(hr))
        std::memcpy((*buffer)->GetBufferPointer(), text.c_str(), text.size() + 1);
    return hr;
}

// Returns hr whatever becomes of the message, so a caller can end with it in one statement.
HRESULT Fail(HRESULT hr, const std::string& reason, LPD3DXBUFFER* errors)
{
    if (errors)
        TextBuffer(reason, errors);
    return hr;
}

// Takes over file and closes it on every path, including the one where shader is null.
HRESULT Compile(FILE* file, const std::string& path, const D3DXMACRO* defines, LPCSTR function,
                LPD3DXBUFFER* shader, LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* constantTable)
{
    // The outputs are cleared before any check, so a failed compile does not leave stale pointers
    // in them.
    if (errors)
        *errors = nullptr;
    if (constantTable)
        *constantTable = nullptr;
    if (!shader) {
        if (file)
            std::fclose(file);
        return D3DERR_INVALIDCALL;
    }
    *shader = nullptr;
    if (!file)
        return Fail(D3DERR_NOTFOUND, path + ": cannot be read", errors);
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);

    std::string entry = function ? function : "main";
    // GLSL starts at main, so the requested function takes that name. With main itself the text
    // stays the same and the call only checks that the function is there.
    if (!RenameFunction(text, entry, "main"))
        return Fail(E_FAIL, path + ": no entry point " + entry, errors);
    AddDefines(text, defines);
    // The GL calls below need a context current on this thread; a missing file or entry point is
    // reported before this matters.
    if (!SDL_GL_GetCurrentContext())
        return Fail(D3DERR_INVALIDCALL, path + ": no device to compile on", errors);
    std::vector<ID3DXConstantTable::Constant> constants;
    std::string log;
    if (!CompileOnContext(text, &constants, &log))
        return Fail(E_FAIL, path + ": " + log, errors);
    // Buffer and table get the same text, without the depth remap that was added for the test
    // build. The table later hands this text to the device to find its uniforms.
    HRESULT hr = TextBuffer(text, shader);
    if (SUCCEEDED(hr) && constantTable)
        *constantTable = new ID3DXConstantTable(text, std::move(constants));
    return hr;
}

}

// The handle points into the table's own name string, so it is good only while the table lives.
// Constants have no parents here, so a non-null parent finds nothing.
D3DXHANDLE ID3DXConstantTable::GetConstantByName(D3DXHANDLE parent, LPCSTR name)
{
    if (parent || !name)
        return nullptr;
    for (const Constant& constant : m_constants)
        if (constant.name == name)
            return constant.name.c_str();
    return nullptr;
}

// A handle is the name string of one of our constants; a name passed as a handle is found by its text.
const ID3DXConstantTable::Constant* ID3DXConstantTable::Find(D3DXHANDLE handle) const
{
    if (!handle)
        return nullptr;
    // Comparing addresses first settles handles from GetConstantByName without comparing
    // characters.
    for (const Constant& constant : m_constants)
        if (constant.name.c_str() == handle)
            return &constant;
    for (const Constant& constant : m_constants)
        if (constant.name == handle)
            return &constant;
    return nullptr;
}

// Keeps at most perElement of every given element's floats, as many elements as the uniform has.
HRESULT ID3DXConstantTable::Store(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, unsigned count,
                                  unsigned perElement)
{
    const Constant* constant = Find(handle);
    if (!device || !constant || !values)
        return D3DERR_INVALIDCALL;
    // Renderers set matrices for every frame they draw: reuse one buffer rather than allocate per call.
    m_kept.clear();
    // For a vec3 set from a 4-float vector, take is 3 and the fourth float is dropped. For a
    // vec3[2] given 9 floats in threes, the loop stops after 6, the size of defaults.
    unsigned take = std::min(perElement, constant->components);
    for (unsigned start = 0; start < count && m_kept.size() < constant->defaults.size(); start += perElement)
        for (unsigned i = 0; i < take && start + i < count; ++i)
            m_kept.push_back(values[start + i]);
    // SlotOf must run before m_store is used, because it switches m_store to this device.
    ShaderUniforms::Value* slot = SlotOf(device, *constant);
    m_store->Set(*slot, m_kept.data(), unsigned(m_kept.size()));
    return D3D_OK;
}

// The constant must be an element of m_constants, since its index comes from its address.
ShaderUniforms::Value* ID3DXConstantTable::SlotOf(IDirect3DDevice9* device, const Constant& constant)
{
    // Store and slots belong to one device, so a change of serial replaces both; slots kept from
    // the previous device would point into the wrong store.
    if (m_storeDevice != device->Serial()) {
        m_storeDevice = device->Serial();
        m_store = device->GetShaderUniforms(m_source.c_str());
        m_slots.assign(m_constants.size(), nullptr);
    }
    // Being a reference, slot fills the cache when assigned, and each constant is looked up by
    // name once per device change.
    ShaderUniforms::Value*& slot = m_slots[size_t(&constant - m_constants.data())];
    if (!slot)
        slot = &m_store->Slot(constant.name);
    return slot;
}

// Writes every constant's initial value, all array elements included, over whatever was set
// before.
HRESULT ID3DXConstantTable::SetDefaults(IDirect3DDevice9* device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    for (const Constant& constant : m_constants) {
        ShaderUniforms::Value* slot = SlotOf(device, constant);
        m_store->Set(*slot, constant.defaults.data(), unsigned(constant.defaults.size()));
    }
    return D3D_OK;
}

HRESULT ID3DXConstantTable::SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value)
{
    return Store(device, constant, &value, 1, 1);
}

HRESULT ID3DXConstantTable::SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                                          UINT count)
{
    // The component count splits the flat array into elements. The 1 for an unknown handle has no
    // effect, as Store rejects that handle.
    const Constant* found = Find(constant);
    return Store(device, constant, values, count, found ? found->components : 1);
}

HRESULT ID3DXConstantTable::SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector)
{
    // A null vector is passed on as null, which Store answers with D3DERR_INVALIDCALL; SetMatrix
    // does the same.
    return Store(device, constant, vector ? &vector->x : nullptr, kVectorSize, kVectorSize);
}

HRESULT ID3DXConstantTable::SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix)
{
    return Store(device, constant, matrix ? &matrix->_11 : nullptr, kMatrixSize, kMatrixSize);
}

// The include handler, the second string and the flags are unnamed and ignored. The path is also
// passed on as text to begin the error messages.
HRESULT D3DXCompileShaderFromFileW(LPCWSTR path, const D3DXMACRO* defines, LPD3DXINCLUDE, LPCSTR function, LPCSTR,
                                   DWORD, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                                   LPD3DXCONSTANTTABLE* constantTable)
{
    return Compile(OpenGameFile(path, L"rb"), NativePath(path), defines, function, shader, errors, constantTable);
}

HRESULT D3DXCompileShaderFromFileA(LPCSTR path, const D3DXMACRO* defines, LPD3DXINCLUDE, LPCSTR function, LPCSTR,
                                   DWORD, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                                   LPD3DXCONSTANTTABLE* constantTable)
{
    return Compile(OpenGameFile(path, "rb"), NativePath(path), defines, function, shader, errors, constantTable);
}
