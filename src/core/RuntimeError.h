// SPDX-License-Identifier: MIT
#pragma once

// The core's own, on the standard library alone: ApproxState raises these errors without
// knowing anything of the widgets, and the forms platform, which links the core, raises the
// control failures and reports them all.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

// An error that leaves an event handler and ends the program once it has been reported. Its
// text is the window's, in Japanese; the English one goes to stderr and is the same text where
// none is given.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& text, std::string englishText = {})
        : std::runtime_error(text), number_(number), englishText_(std::move(englishText))
    {
    }

    int number() const noexcept { return number_; }
    std::string text() const { return what(); }
    std::string englishText() const { return englishText_.empty() ? text() : englishText_; }

private:
    int number_;
    std::string englishText_;
};

namespace RuntimeErrors {
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
// A control refused an operation; the text names the control and its member.
inline constexpr int ControlFailure = 440;

inline RuntimeError overflow()
{
    return RuntimeError(Overflow, "オーバーフローしました。", "overflow");
}
inline RuntimeError divisionByZero()
{
    return RuntimeError(DivisionByZero, "0 で除算しました。", "division by zero");
}
// what names the control and its member, code the status it gave.
inline RuntimeError controlFailure(const std::string& what, const std::string& code)
{
    return RuntimeError(ControlFailure, what + " が失敗しました (" + code + ")。",
                        what + " failed (" + code + ")");
}
// What the box that reports an error says.
inline std::string boxText(const RuntimeError& error)
{
    return "実行時エラー '" + std::to_string(error.number()) + "':\n\n" + error.text();
}
} // namespace RuntimeErrors
