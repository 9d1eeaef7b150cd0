#pragma once
// One screen of the interface: the ids of its controls in creation order and the dialog they go into.

#include <vector>

class CDXUTDialog;

struct Screen {
    int id = 0;
    std::vector<int> controls;
    CDXUTDialog* dialog = nullptr;
};
