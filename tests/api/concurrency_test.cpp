// The exports called from many threads at once: renderings give the bytes of
// a rendering on one thread, and shared texts are never handed out torn.
#include "orva_pos_sdk.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::testing::ScratchDir;

constexpr int kThreads = 16;

// Runs work(thread index) on kThreads threads and waits for all of them.
void OnThreads(int count, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    for (int t = 0; t < count; ++t) threads.emplace_back(work, t);
    for (std::thread& thread : threads) thread.join();
}

// Swallows what the rules write to standard output while the threads run.
class QuietConsole {
public:
    QuietConsole() : saved_(std::cout.rdbuf(&sink_)) {}
    ~QuietConsole() { std::cout.rdbuf(saved_); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    class Sink : public std::streambuf {
    protected:
        int overflow(int c) override { return c; }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };
    Sink sink_;
    std::streambuf* saved_;
};

// One stored record and its data, rendered by get_command.
struct Ticket {
    const char* group;
    const char* name;
    std::string data;

    // The hexadecimal text of the rendering, or nullopt with the status.
    std::optional<std::string> Render(std::vector<char>& out, int* status = nullptr) const {
        const int result = get_command(group, data.data(), int(data.size()), name, out.data(), int(out.size()));
        if (status != nullptr) *status = result;
        if (result != 0) return std::nullopt;
        return std::string(out.data());
    }
};

class Concurrency : public ::testing::Test {
protected:
    ScratchDir dir;
    std::vector<Ticket> tickets;

    void SetUp() override {
        const std::string examples = ORVA_EXAMPLES_DIR;
        // A receipt with a two-colour logo, an item table, condition and
        // calculation rules, a CODE39 barcode and a QR code; a 58 mm one; a
        // kitchen ticket; a label with a logo, a barcode and a QR code.
        const struct {
            const char* group;
            const char* name;
            const char* example;
        } stored[] = {
            {"demo", "receipt80", "receipt_80mm"},
            {"demo", "receipt58", "receipt_58mm"},
            {"demo", "kitchen", "kitchen_ticket"},
            {"demo", "label", "label_60x40"},
        };
        for (const auto& s : stored) {
            dir.Put(std::string(s.group) + "#" + s.name,
                    ScratchDir::ReadFile(examples + "/" + s.example + ".record.json"));
            tickets.push_back({s.group, s.name, ScratchDir::ReadFile(examples + "/" + s.example + ".data.json")});
        }
    }
};

TEST_F(Concurrency, SixteenThreadsRenderTheBytesOfOne) {
    constexpr int kRounds = 200;
    std::vector<std::string> expected;
    std::vector<char> out(1 << 20);
    for (const Ticket& ticket : tickets) {
        SCOPED_TRACE(ticket.name);
        int status = -1;
        const std::optional<std::string> hex = ticket.Render(out, &status);
        ASSERT_EQ(status, 0);
        ASSERT_GT(hex->size(), 30u);
        expected.push_back(*hex);
    }

    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    {
        QuietConsole quiet;
        OnThreads(kThreads, [&](int t) {
            std::vector<char> buffer(1 << 20);
            for (int round = 0; round < kRounds; ++round) {
                // Every thread renders every ticket, each thread in its own order.
                for (size_t i = 0; i < tickets.size(); ++i) {
                    const size_t which = (i + size_t(t) + size_t(round)) % tickets.size();
                    const std::optional<std::string> hex = tickets[which].Render(buffer);
                    if (!hex) ++failed;
                    else if (*hex != expected[which]) ++wrong;
                }
            }
        });
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
}

// The receipt with its logo under records the process has not rendered: the
// sixteen threads start on each together, so they race to make and keep its
// picture's raster, and every one prints the bytes of the record seen before.
TEST_F(Concurrency, SixteenThreadsOnAFreshRecordWithAPicturePrintItsBytes) {
    constexpr int kRecords = 4;
    constexpr int kRounds = 20;
    std::vector<char> out(1 << 20);
    const std::optional<std::string> expected = tickets[0].Render(out);
    ASSERT_TRUE(expected);
    const std::string record = ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/receipt_80mm.record.json");
    ASSERT_EQ(record.front(), '{');
    std::vector<std::string> names;
    for (int i = 0; i < kRecords; ++i) {
        names.push_back("fresh" + std::to_string(i));
        // One more member, which the rendering does not read: another text, the same receipt.
        dir.Put("demo#" + names.back(), "{\"variant\":" + std::to_string(i) + "," + record.substr(1));
    }

    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    {
        QuietConsole quiet;
        for (const std::string& name : names) {
            std::atomic<int> waiting{kThreads};
            const Ticket fresh{"demo", name.c_str(), tickets[0].data};
            OnThreads(kThreads, [&](int) {
                std::vector<char> buffer(1 << 20);
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                for (int round = 0; round < kRounds; ++round) {
                    const std::optional<std::string> hex = fresh.Render(buffer);
                    if (!hex) ++failed;
                    else if (*hex != *expected) ++wrong;
                }
            });
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
}

// Texts that show any tear: each a run of one letter, all of different lengths.
bool IsOneOf(const std::string& text, const std::vector<std::string>& whole) {
    return std::find(whole.begin(), whole.end(), text) != whole.end();
}

TEST_F(Concurrency, TokensAndMessagesAreNeverTorn) {
    const std::vector<std::string> tokens = {"A", std::string(24, 'B'), std::string(300, 'C'), "DD",
                                             std::string(1000, 'E')};
    const struct {
        int code;
        const char* text;
    } fixed[] = {{0, "success!!!"},
                 {1, "json format error."},
                 {2, "memory not enough."},
                 {3, "template not exist."},
                 {4, "driver maybe not exist or other error..."},
                 {999, "unknown error."},
                 {12345, "unknown error No."}};
    constexpr int kRounds = 2000;
    std::atomic<int> torn{0};
    OnThreads(kThreads, [&](int t) {
        std::vector<char> buffer(1100);
        for (int round = 0; round < kRounds; ++round) {
            if (t % 2 == 0) {
                set_token(tokens[size_t(t / 2 + round) % tokens.size()].c_str());
            } else {
                if (get_token(buffer.data(), int(buffer.size())) == 0 && !IsOneOf(buffer.data(), tokens)) ++torn;
            }
            const auto& entry = fixed[size_t(t + round) % (sizeof fixed / sizeof fixed[0])];
            if (std::strcmp(get_error_msg(entry.code), entry.text) != 0) ++torn;
            if (std::strncmp(get_pos_sdk_version(), "TarvexPosSdk V", 14) != 0) ++torn;
        }
    });
    EXPECT_EQ(torn, 0);
}

// The service's message of a failed sign-in, read from many threads while
// other threads fail sign-ins with messages of other lengths. No service is
// reached: the token cache holds the refusal that each sign-in hands on.
TEST_F(Concurrency, ServiceMessagesAreNeverTorn) {
    ::unsetenv("ORVA_POS_SERVICE_URL");
    ::unsetenv("ORVA_POS_SIGN_KEY");
    // Signing in again drops a token the host set before: get_token then asks the cache.
    ASSERT_EQ(set_app_infos("A", "", "g"), 999);
    const std::vector<std::string> messages = {"", std::string(40, 'a'), std::string(700, 'b')};
    const auto cache = [](const std::string& message) {
        return R"({"isv":{"app_id":"A","app_secret":"","grad_type":"g"},"token":{"success":false,"message":")" +
               message + R"(","code":401,"result":"","timestamp":0}})";
    };
    const std::filesystem::path cacheFile = dir.work() / "isv_token.config";
    constexpr int kRounds = 300;
    std::atomic<int> torn{0};
    std::atomic<int> unexpected{0};
    OnThreads(kThreads, [&](int t) {
        std::vector<char> buffer(64);
        for (int round = 0; round < kRounds; ++round) {
            if (t % 4 == 0) {
                // A new cache, put in place whole.
                const std::filesystem::path next = dir.work() / ("cache-" + std::to_string(t));
                std::ofstream(next, std::ios::binary) << cache(messages[size_t(1 + (t / 4 + round) % 2)]);
                std::filesystem::rename(next, cacheFile);
            } else if (t % 4 == 1) {
                const int status = get_token(buffer.data(), int(buffer.size()));
                if (status != 401 && status != 999) ++unexpected;
            } else {
                if (!IsOneOf(get_error_msg(401), messages)) ++torn;
            }
        }
    });
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(unexpected, 0);

    // The refusal does reach get_error_msg.
    std::ofstream(cacheFile, std::ios::binary) << cache(messages[1]);
    std::vector<char> buffer(64);
    EXPECT_EQ(get_token(buffer.data(), int(buffer.size())), 401);
    EXPECT_EQ(get_error_msg(401), messages[1]);
}

}  // namespace
