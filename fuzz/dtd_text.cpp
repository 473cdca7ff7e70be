// Schema text: any text parses into definitions without failing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/data/dtd.h"
#include "core/data/tree_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    const tDTDNodeList list = ParseDTD(std::string_view(reinterpret_cast<const char*>(data), size));
    if (list.empty()) return 0;
    // A tree made from the parsed schema accepts or refuses additions without failing.
    NullSink sink;
    tTree tree = NewTree("root", list.front().get(), sink);
    tTreeHandle root = HandleOf(tree.get());
    for (const auto& sub : list.front()->SubNodes) AddNode(AddNode(root, sub.Label), sub.Label);
    for (const auto& leaf : list.front()->Leaves) AddByteLeaf(root, leaf.Label, 1);
    StartScanNode(root);
    for (const auto& sub : list.front()->SubNodes) ScanNode(root, sub.Label);
    EndScan(root);
    return 0;
}
