-- Refuses chat messages whose body holds a listed word (option "hc_blocked_words"),
-- answering the sender with the error condition "policy-violation".
local st = require "util.stanza";

local blocked = module:get_option_array("hc_blocked_words", {});

local function has_blocked_word(body)
	local lowered = body:lower();
	for _, word in ipairs(blocked) do
		if word ~= "" and lowered:find(word:lower(), 1, true) then
			return true;
		end
	end
	return false;
end

local function filter(event)
	local origin, stanza = event.origin, event.stanza;
	if stanza.attr.type == "error" then return; end
	local body = stanza:get_child_text("body");
	if body and has_blocked_word(body) then
		origin.send(st.error_reply(stanza, "modify", "policy-violation", "The message holds a refused word"));
		return true;
	end
end

module:hook("pre-message/bare", filter, 10);
module:hook("pre-message/full", filter, 10);
module:hook("pre-message/host", filter, 10);
