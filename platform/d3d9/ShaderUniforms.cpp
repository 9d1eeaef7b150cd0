#include "d3d9/ShaderUniforms.h"

void ShaderUniforms::Set(const std::string& name, const float* values, unsigned count)
{
    m_values[name].assign(values, values + count);
    ++m_version;
}

const std::vector<float>* ShaderUniforms::Find(const std::string& name) const
{
    auto found = m_values.find(name);
    return found == m_values.end() ? nullptr : &found->second;
}
