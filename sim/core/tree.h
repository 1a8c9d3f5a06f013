// The parameter tree of a design in the runtime's record layout (KsimParameterNode), built on
// first request and owned by the inner handle that handed it out.
#pragma once

#include "image.h"
#include "kalt_sim/stand_ins.h"

#include <memory>
#include <string>
#include <vector>

namespace kalt::sim {

class ParameterTree {
public:
    // The first top-level category (nullptr for a design without parameters).
    KsimParameterNode* root(const Design& design);

private:
    void build(const Design& design);
    char* keep(const std::string& text);
    KsimParameterNode* newNode();

    bool built_ = false;
    KsimParameterNode* root_ = nullptr;
    std::vector<std::unique_ptr<KsimParameterNode>> nodes_;
    std::vector<std::unique_ptr<char[]>> strings_;
    std::vector<std::unique_ptr<KsimParameterNode*[]>> childArrays_;
};

} // namespace kalt::sim
