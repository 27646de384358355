// A strict JSON reader for tests of what quillex prints.
#pragma once

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zor::test {

// A JSON document read back by a strict reader of the tests' own: a raw control character in a
// string, an unknown escape, a number JSON does not allow (leading zeros, a bare "."), or anything
// after the value fails the reading. quillex writes text beyond ASCII as UTF-8, never as
// surrogates, so a surrogate escape fails too.
struct JsonValue {
  enum TKind { jkNumber, jkString, jkArray, jkObject, jkTrue, jkFalse, jkNull } Kind = jkNumber;
  std::string Text;  // a string's decoded text, a number as written
  std::vector<JsonValue> Items;
  std::vector<std::pair<std::string, JsonValue>> Members;

  const JsonValue& operator[](size_t AIndex) const { return Items.at(AIndex); }
  const JsonValue& operator[](const std::string& AKey) const {
    for (const auto& [key, value] : Members)
      if (key == AKey) return value;
    throw std::out_of_range("no member " + AKey);
  }
};

class JsonReader {
 public:
  // Throws std::runtime_error naming the offset of the first fault.
  static JsonValue Read(const std::string& AText) {
    JsonReader reader(AText);
    JsonValue value = reader.Value();
    reader.Space();
    if (reader.FAt != AText.size()) reader.Fail("text after the value");
    return value;
  }

 private:
  explicit JsonReader(const std::string& AText) : FText(AText) {}

  [[noreturn]] void Fail(const std::string& AWhy) const {
    throw std::runtime_error(AWhy + " at offset " + std::to_string(FAt));
  }
  char Peek() const { return FAt < FText.size() ? FText[FAt] : '\0'; }
  bool Take(char AChar) {
    if (Peek() != AChar) return false;
    ++FAt;
    return true;
  }
  void Expect(char AChar) {
    if (!Take(AChar)) Fail(std::string("expected '") + AChar + "'");
  }
  void Space() {
    while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n') ++FAt;
  }

  // The elements of an array or members of an object up to AClose, each read by AElement.
  template <class F>
  void List(char AClose, F AElement) {
    Space();
    if (Take(AClose)) return;
    do {
      Space();
      AElement();
      Space();
    } while (Take(','));
    Expect(AClose);
  }

  JsonValue Value() {
    Space();
    JsonValue v;
    if (Take('{')) {
      v.Kind = JsonValue::jkObject;
      List('}', [&] {
        std::string key = String();
        Space();
        Expect(':');
        v.Members.emplace_back(std::move(key), Value());
      });
    } else if (Take('[')) {
      v.Kind = JsonValue::jkArray;
      List(']', [&] { v.Items.push_back(Value()); });
    } else if (Peek() == '"') {
      v.Kind = JsonValue::jkString;
      v.Text = String();
    } else if (Word("true")) {
      v.Kind = JsonValue::jkTrue;
    } else if (Word("false")) {
      v.Kind = JsonValue::jkFalse;
    } else if (Word("null")) {
      v.Kind = JsonValue::jkNull;
    } else {
      v.Text = Number();
    }
    return v;
  }

  bool Word(std::string_view AWord) {
    if (FText.compare(FAt, AWord.size(), AWord) != 0) return false;
    FAt += AWord.size();
    return true;
  }

  std::string Digits() {
    std::string digits;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) digits += FText[FAt++];
    if (digits.empty()) Fail("expected a value");
    return digits;
  }

  std::string Number() {
    std::string text;
    if (Take('-')) text += '-';
    const std::string whole = Digits();
    if (whole.size() > 1 && whole[0] == '0') Fail("a number with a leading zero");
    text += whole;
    if (Take('.')) text += "." + Digits();
    if (Peek() == 'e' || Peek() == 'E') {
      text += FText[FAt++];
      if (Peek() == '+' || Peek() == '-') text += FText[FAt++];
      text += Digits();
    }
    return text;
  }

  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (FAt >= FText.size()) Fail("unterminated string");
      const auto c = static_cast<unsigned char>(FText[FAt]);
      if (c < 0x20) Fail("raw control character " + std::to_string(c) + " in a string");
      ++FAt;
      if (c == '"') return out;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      static constexpr std::pair<char, char> kShort[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                         {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
      const char e = Peek();
      ++FAt;
      const auto found =
          std::find_if(std::begin(kShort), std::end(kShort), [&](auto p) { return p.first == e; });
      if (found != std::end(kShort)) {
        out += found->second;
      } else if (e == 'u' && FAt + 4 <= FText.size() &&
                 std::all_of(FText.begin() + static_cast<std::ptrdiff_t>(FAt),
                             FText.begin() + static_cast<std::ptrdiff_t>(FAt + 4),
                             [](unsigned char h) { return std::isxdigit(h); })) {
        const auto code = static_cast<unsigned>(std::stoul(FText.substr(FAt, 4), nullptr, 16));
        FAt += 4;
        if (code >= 0xD800 && code <= 0xDFFF) Fail("a surrogate");
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | code >> 6);
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | code >> 12);
          out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
      } else {
        Fail("unknown escape");
      }
    }
  }

  const std::string& FText;
  size_t FAt = 0;
};

}  // namespace zor::test
