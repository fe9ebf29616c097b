// orva-pos status and print to socket://printer.example while the name server
// never answers: a user, network and mount namespace of the test's own
// (unshare -rnm) whose resolv.conf names a server on its loopback that reads
// each query and stays silent. The resolver's own time-out is made far longer
// than the connect time-out, so only the look-up's bound can end the wait.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// The commands of the namespace: its resolv.conf in place, its loopback up.
std::string NamespaceSetUp(const std::string& resolvConf) {
    return "PATH=\"$PATH:/usr/sbin:/sbin\" && mount --bind '" + resolvConf +
           "' /etc/resolv.conf && ip link set lo up";
}

class ToolNameLookup : public ::testing::Test {
protected:
    void SetUp() override {
        resolvConf_ = (dir_.path() / "resolv.conf").string();
        // 30 s a try, three tries: the resolver alone would wait a minute and a half.
        std::ofstream(resolvConf_) << "nameserver 127.0.0.1\noptions timeout:30 attempts:3\n";
        const ToolRun probe = RunProgram({kUnshare, "-rnm", "/bin/sh", "-c", NamespaceSetUp(resolvConf_)});
        if (probe.exitCode != 0)
            GTEST_SKIP() << "no user, network and mount namespace here (unshare -rnm, a bind mount of "
                            "/etc/resolv.conf, ip link): "
                         << probe.err;
    }

    // Runs the tool with args in the namespace, beside the silent name server.
    ToolRun RunBesideSilentNameServer(const std::vector<std::string>& args) const {
        std::string command = NamespaceSetUp(resolvConf_) + " && exec '" + std::string(ORVA_PYTHON) + "' '" +
                              ORVA_SILENT_NAME_SERVER + "' '" + ORVA_POS_TOOL + "'";
        for (const std::string& arg : args) command += " '" + arg + "'";
        return RunProgram({kUnshare, "-rnm", "/bin/sh", "-c", command}, "",
                          {"ORVA_POS_CONNECT_TIMEOUT=1", "ORVA_POS_TIMEOUT=1"});
    }

    static constexpr const char* kUnshare = "/usr/bin/unshare";
    ScratchDir dir_;
    std::string resolvConf_;
};

TEST_F(ToolNameLookup, StatusGives4AtTheConnectTimeOut) {
    const ToolRun run = RunBesideSilentNameServer({"status", "socket://printer.example"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "orva-pos: orva_pos_printer_status: status 4: the printer \"socket://printer.example\" cannot be "
              "reached: the printer's host name printer.example could not be resolved within the connect "
              "time-out\n");
}

TEST_F(ToolNameLookup, PrintGives4AtTheConnectTimeOut) {
    std::ofstream(dir_.path() / "job.hex") << "1B 40 0A";
    const ToolRun run = RunBesideSilentNameServer({"print", "socket://printer.example", "job.hex", "--hex"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(run.err,
              "orva-pos: orva_pos_print: status 4: the printer queue \"socket://printer.example\" refused the job: "
              "the printer's host name printer.example could not be resolved within the connect time-out\n");
}

}  // namespace
