/* One input sent to the X display through the XTest extension, then synced:
     xt move X Y | xt click X Y [BUTTON] | xt wheel up|down X Y | xt key KEYSYM
   Built against the client libraries alone (the extension's header need not be
   installed): the three XTest calls are declared here. */
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>

int XTestFakeMotionEvent(Display*, int, int, int, unsigned long);
int XTestFakeButtonEvent(Display*, unsigned int, Bool, unsigned long);
int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);

static void Press(Display* D, unsigned int Button) {
  XTestFakeButtonEvent(D, Button, True, 0);
  XTestFakeButtonEvent(D, Button, False, 0);
}

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d || argc < 3) return 1;
  if (!strcmp(argv[1], "move") && argc >= 4) {
    XTestFakeMotionEvent(d, -1, atoi(argv[2]), atoi(argv[3]), 0);
  } else if (!strcmp(argv[1], "click") && argc >= 4) {
    XTestFakeMotionEvent(d, -1, atoi(argv[2]), atoi(argv[3]), 0);
    Press(d, argc > 4 ? (unsigned int)atoi(argv[4]) : 1);
  } else if (!strcmp(argv[1], "wheel") && argc >= 5) {
    XTestFakeMotionEvent(d, -1, atoi(argv[3]), atoi(argv[4]), 0);
    Press(d, !strcmp(argv[2], "up") ? 4 : 5);
  } else if (!strcmp(argv[1], "key")) {
    const KeyCode k = XKeysymToKeycode(d, XStringToKeysym(argv[2]));
    XTestFakeKeyEvent(d, k, True, 0);
    XTestFakeKeyEvent(d, k, False, 0);
  } else {
    return 1;
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
