#pragma once
// What the system clipboard holds, as the paste menus ask it: a picture (bitmap or
// metafile picture) or text.

bool ClipboardHasPictureOrText();
