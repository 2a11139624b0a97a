// What the bots know of the map's items. The library takes item_botroam for a place to stroll to.
iteminfo "gem"
{
	name "Gem"
	modelindex 1
	respawntime 10
	mins {-15, -15, -15}
	maxs {15, 15, 15}
}

iteminfo "item_botroam"
{
	name "Viewpoint"
	respawntime 20
	mins {-15, -15, -15}
	maxs {15, 15, 15}
}
