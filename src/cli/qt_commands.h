#pragma once
// The commands that need Qt's event loop, network, serial ports or widgets run in programs of their
// own, so that the export commands start without loading Qt: live reception and writing into a
// database over HTTP in orvella-decode-qt, drawing a chart in orvella-decode-plot, which alone
// loads the widgets. orvella-decode decides from the parsed options which program runs a command,
// and hands such a command over to them.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orvella::cli {

// The environment variable that carries the database's address to orvella-decode-qt: its command
// line is anyone's to read (ps), and the address may hold a password.
constexpr const char* InfluxUrlVariable = "ORVELLA_INFLUX_URL";
// The same for the address of a SiDS endpoint (live --sids-url), which may hold a password too.
constexpr const char* SidsUrlVariable = "ORVELLA_SIDS_URL";
// orvella-decode-qt's first words, before the command's: "--decimal-sign SIGN".
constexpr const char* DecimalSignOption = "--decimal-sign";

// Whether the command word names a command of those programs: live reception or a chart (plot).
bool IsQtCommand(const std::string& command);

// Replaces this process by the command's program with args (the words after the program name);
// orvella-decode-qt gets the decimal sign before them and influxUrl, taken out of args, in the
// environment. Returns only when that program cannot be started, after saying why on err
// (exit status 1 then).
int RunQtCommand(const std::vector<std::string>& args, const std::string& decimalSign,
                 const std::optional<std::string>& influxUrl, std::FILE* out, std::FILE* err);

// args without an option and its value, the word at valueIndex; args itself when that is 0.
std::vector<std::string> WithoutOption(std::vector<std::string> args, std::size_t valueIndex);

}  // namespace orvella::cli
