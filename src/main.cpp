// ZM38: diagnostic exerciser for the Torlan v8820 token-ring adapter board.
#include "frontend/startup.h"

int main(int argc, char** argv)
{
    zm38main(argc, argv);
}
