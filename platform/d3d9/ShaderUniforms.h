#pragma once
// The named uniform values of the vertex shaders built from one GLSL source.
//
// For the D3DX constant table: Direct3D keeps shader constants in device registers that every shader shares;
// here each program has its own uniforms, so values are kept per shader source and uploaded into the program
// whenever it is bound for a draw. Get the store with IDirect3DDevice9::GetShaderUniforms(source), where source
// is the NUL-terminated GLSL text that the compile produced (the same bytes given to CreateVertexShader), and
// set values by uniform name. A float, vecN or matN uniform takes its floats in GLSL order (a D3DXMATRIX goes as
// its 16 floats unchanged: the shader writes M * gl_Vertex); int and bool uniforms take whole-number floats.
// Arrays take their elements one after another. Values stay until changed, across draws and frames.

#include <map>
#include <string>
#include <vector>

class ShaderUniforms
{
public:
    // One uniform's floats and the version of the Set that wrote them last.
    struct Value {
        std::vector<float> floats;
        unsigned version = 0;
    };

    // Sets the value of the uniform called name (count floats); names the shader lacks are kept and ignored.
    void Set(const std::string& name, const float* values, unsigned count);

    // The same through the uniform's slot, which a caller that sets it often keeps. The same floats again are no
    // change: the version stays, and nothing goes up to the programs.
    void Set(Value& slot, const float* values, unsigned count);

    // Returns the slot of the uniform called name, made empty when it has none yet; it stays at its address.
    Value& Slot(const std::string& name) { return m_values[name]; }

    // Returns the value set for name, or null. A value, once set, stays at its address for the store's life.
    const Value* Find(const std::string& name) const;

    // Returns a number that grows with every Set (never 0 after one), so a program knows whether its copies
    // are current.
    unsigned Version() const { return m_version; }

private:
    std::map<std::string, Value> m_values;
    unsigned m_version = 0;
};
