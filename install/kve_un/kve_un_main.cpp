// KVE_Un: started by the uninstaller with the single argument "-KVE" to remove the
// user's settings folders.
#include "install/common/settings_removal.h"

int main(int argc, char** argv) { return KveUnMain(argc, argv); }
