/*
 * Each write stamps its value from one store-wide counter, so a later write to any name carries a
 * higher version.
 */
#include "d3d9/ShaderUniforms.h"

void ShaderUniforms::Set(const std::string& name, const float* values, unsigned count)
{
    Value& value = m_values[name];
    value.floats.assign(values, values + count);
    value.version = ++m_version;
}

const ShaderUniforms::Value* ShaderUniforms::Find(const std::string& name) const
{
    auto found = m_values.find(name);
    return found == m_values.end() ? nullptr : &found->second;
}
