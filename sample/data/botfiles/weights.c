// How much a bot wants each kind of item.
weight "gem" { return balance(100, 40, 160); }
weight "item_botroam" { return 30; }
