/*
 * Stamps each changed uniform value with the next number of one store-wide counter.
 */
#include "d3d9/ShaderUniforms.h"

#include <algorithm>

void ShaderUniforms::Set(const std::string& name, const float* values, unsigned count)
{
    Set(Slot(name), values, count);
}

void ShaderUniforms::Set(Value& slot, const float* values, unsigned count)
{
    // Without the version test, a first Set of zero floats would leave version 0.
    if (slot.version != 0 && std::equal(values, values + count, slot.floats.begin(), slot.floats.end()))
        return;
    slot.floats.assign(values, values + count);
    slot.version = ++m_version;
}

const ShaderUniforms::Value* ShaderUniforms::Find(const std::string& name) const
{
    auto found = m_values.find(name);
    // A slot made but never set is returned too, at version 0.
    return found == m_values.end() ? nullptr : &found->second;
}
