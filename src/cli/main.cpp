#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/console.h"

int main(int argc, char* argv[])
{
    vt::cli::Output output;
    int status = vt::cli::runCli(vt::cli::utf8Arguments(argc, argv), output);
    // Output that did not reach its file is a failure, not a result: a
    // script must not take a cut list for the whole one.
    if (!vt::cli::writeOut(output.out)) {
        output.err += std::string(vt::cli::kProgramName) + ": не удалось записать вывод\n";
        status = vt::cli::kExitTrouble;
    }
    vt::cli::writeErr(output.err);
    return status;
}
