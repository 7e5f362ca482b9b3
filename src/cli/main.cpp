#include "cli/cli.h"
#include "cli/console.h"

int main(int argc, char* argv[])
{
    vt::cli::Output output;
    const int status = vt::cli::runCli(vt::cli::utf8Arguments(argc, argv), output);
    vt::cli::writeOut(output.out);
    vt::cli::writeErr(output.err);
    return status;
}
