#pragma once
// The command host's item QoiThumSelect of the file browser's preview: the insertion
// base point picked on the previewed drawing with snapping.

class TFCadSub;

// Gives Host.QoiThumSelect its events.
void BindThumSelect(TFCadSub& Host);
