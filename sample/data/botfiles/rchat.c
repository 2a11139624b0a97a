// Answers to chat; the highest number wins. The game passes the bot's name as the first variable.
// A line that one bot has said rests for a while, so each needs another.
["hello", "hi"] = 2
{
	"Hello, I am ", 0, ".";
	"Good day, I am ", 0, ".";
	"Welcome, I am ", 0, ".";
}

["gem", "gems"] = 1
{
	"I saw one ", place, ".";
}
