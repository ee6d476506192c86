#include "ide/editors/code/CodeEdit.h"
