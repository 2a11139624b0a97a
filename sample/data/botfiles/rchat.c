// Answers to chat; the highest number wins. The game passes the bot's name as the first variable.
["hello", "hi"] = 2
{
	"Hello, I am ", 0, ".";
}

["gem", "gems"] = 1
{
	"I saw one ", place, ".";
}
