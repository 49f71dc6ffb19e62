// Random identifiers, tokens and link codes, and the hashes the store keeps in their place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brivane::Cloud {

// Letters and digits that cannot be mistaken for one another (no 0/O, 1/I/L).
inline constexpr std::string_view LINK_CODE_ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr size_t LINK_CODE_LENGTH = 8;

// Hex text of `bytes` bytes from the system's secure random source.
std::string RandomHex(size_t bytes);
// A fresh link code of LINK_CODE_LENGTH characters drawn evenly from LINK_CODE_ALPHABET.
std::string NewLinkCode();
// A code as typed by a player: case and separators (spaces, dashes) do not matter.
// Returns nothing when what is left is not a well-formed code.
std::optional<std::string> NormalizeLinkCode(std::string_view typed);
// SHA-256 of the text, as lower-case hex.
std::string Sha256Hex(std::string_view text);
// Equality whose time does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Brivane::Cloud
