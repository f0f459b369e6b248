#pragma once
// The layer names offered when a layer is given a new name: the lines of
// "layerlist.ini" in the settings folder, or five standard names without that file.

#include <string>
#include <vector>

// Replaces Choices (the list of a grid's in-place combo editor) by the names.
void LoadLayerNameList(std::vector<std::string>& Choices);
