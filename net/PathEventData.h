#pragma once
// Payload of "RecordGame" and "ReplayGame": local events, so they carry the whole path of the recording, where
// the 100-byte text of its base would cut a long one.

#include <string>

#include "net/TextEventData.h"

class PathEventData : public TextEventData
{
public:
    explicit PathEventData(const std::string& wholePath) : TextEventData(wholePath.c_str()), path(wholePath) {}

    std::string path;
};
