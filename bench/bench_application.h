#pragma once
// The one application object of the benchmark program: a widget application on the
// offscreen platform, so fonts, images and widgets all work headless whichever
// benchmark runs first.

void EnsureBenchApplication();
