// The operations of the cloud template service behind the exports.
#pragma once

#include <optional>
#include <string>

namespace orva::cloud {

// Stores the application's credentials and obtains a token. True when a valid
// token is held afterwards.
bool setAppInfos(const std::string& appId, const std::string& appSecret, const std::string& gradType);

// The managed access token, obtained or renewed as needed; none when the
// service gave none.
std::optional<std::string> ensureToken();

// Writes the template types into buffer. Status as get_template_type returns it.
int getTemplateType(char* buffer, int size);

// Fetches and stores templates by selection (either text may be null). Status
// as get_template_by_condition returns it.
int getTemplateByCondition(const char* types, const char* codes, char* buffer, int size);

}  // namespace orva::cloud
