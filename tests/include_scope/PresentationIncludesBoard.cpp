// Must not compile: the presentation services sit below the play cluster, so its headers are
// not on their include path. The test that builds this passes only on that error.
#include "board/Board.h"
