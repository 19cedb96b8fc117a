# The main menu's title: "Entry" once, then "Idle" looping; "Tap" when tapped
# (the scene returns to "Idle" 1.67 s after a tap).
title = character("title")
sk = title.skeleton("Title", scale=1.0, style="new")
title.entry(sk, "Entry", 1.9)
title.idle(sk, "Idle", 2.4)
title.tap(sk, "Tap", 1.6)
SKELETON = sk
