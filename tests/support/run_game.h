#pragma once
// Runs the real game binary, as a player's shell would, in a directory of the test's own.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
extern char** environ;
#endif

namespace testing_support {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

struct Outcome {
    int code = -1;  // exit status, or -1 when killed
    std::string out, err;
};

#ifdef _WIN32
// Quoted as the C runtime splits a command line back into arguments.
inline std::wstring QuotedArgument(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

// Runs `binary` with `args`; `env` changes the inherited environment (an empty value removes a name).
inline Outcome RunProgram(const std::filesystem::path& binary, const std::filesystem::path& dir,
                          const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60) {
    std::wstring block;
    if (wchar_t* inherited = GetEnvironmentStringsW()) {
        for (const wchar_t* e = inherited; *e; e += wcslen(e) + 1) {
            const std::wstring entry = e;
            const std::string name = std::filesystem::path(entry.substr(0, entry.find(L'=', 1))).string();
            if (!env.count(name)) block += entry + L'\0';
        }
        FreeEnvironmentStringsW(inherited);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) block += std::filesystem::path(name + "=" + value).wstring() + L'\0';
    block += L'\0';
    std::wstring line = QuotedArgument(binary.wstring());
    for (const std::string& a : args) line += L" " + QuotedArgument(std::filesystem::path(a).wstring());

    const auto outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE o =
        CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE e =
        CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = o;
    si.hStdError = e;
    PROCESS_INFORMATION pi{};
    Outcome r;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, block.data(), dir.c_str(), &si, &pi);
    CloseHandle(o);
    CloseHandle(e);
    if (!started) {
        ADD_FAILURE() << "could not start " << binary.string();
        return r;
    }
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, INFINITE);
        ADD_FAILURE() << "the game did not finish in time";
    } else {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        r.code = static_cast<int>(code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
}
#else
// Runs `binary` with `args`; `env` changes the inherited environment (an empty value removes a name).
inline Outcome RunProgram(const std::filesystem::path& binary, const std::filesystem::path& dir,
                          const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!env.count(name)) envStrings.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) envStrings.push_back(name + "=" + value);
    std::vector<std::string> argStrings = {binary.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argStrings) argv.push_back(a.data());
    for (auto& e : envStrings) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const auto outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || ::chdir(dir.c_str()) != 0) _exit(127);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Outcome r;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not finish in time";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
}
#endif

// Runs the game of this build with `args`.
inline Outcome RunGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60) {
    return RunProgram(CC_BINARY, dir, args, env, timeoutSeconds);
}

}  // namespace testing_support
