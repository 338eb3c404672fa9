<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="app.unknown">
        <source>Unknown Application</source>
        <translation>Unknown Application</translation>
    </message>
    <message id="pause">
        <source>Pause Capturing</source>
        <translation>Pause Capturing</translation>
    </message>
    <message id="resume">
        <source>Resume Capturing</source>
        <translation>Resume Capturing</translation>
    </message>
    <message id="history">
        <source>History</source>
        <translation>History</translation>
    </message>
    <message id="hide">
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message id="showMainWindow">
        <source>Show Main Window</source>
        <translation>Show Main Window</translation>
    </message>
    <message id="Snap back to edge of screen">
        <source>Snap back to edge of screen</source>
        <translation>Snap back to edge of screen</translation>
    </message>
    <message id="Make window movable">
        <source>Make window movable</source>
        <translation>Make window movable</translation>
    </message>
    <message id="sideWindow.more">
        <source>More</source>
        <translation>More</translation>
    </message>
    <message id="clipList">
        <source>Clips</source>
        <translation>Clips</translation>
    </message>
    <message id="mainWindow.sidebar">
        <source>Sidebar</source>
        <translation>Sidebar</translation>
    </message>
    <message id="peerShare">
        <source>Share Nearby</source>
        <translation>Share Nearby</translation>
    </message>
    <message id="peerShare.peers">
        <source>Devices Nearby</source>
        <translation>Devices Nearby</translation>
    </message>
    <message id="peerShare.peers.waiting">
        <source>Looking for devices nearby that have this window open…</source>
        <translation>Looking for devices nearby that have this window open…</translation>
    </message>
    <message id="send">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="peerShare.unavailable">
        <source>Sharing nearby is unavailable: the network could not be used.</source>
        <translation>Sharing nearby is unavailable: the network could not be used.</translation>
    </message>
    <message id="peerShare.failed.send">
        <source>Could not send to %1.</source>
        <translation>Could not send to %1.</translation>
    </message>
    <message id="peerShare.failed.noPeers">
        <source>No device is connected. Click a device to connect first.</source>
        <translation>No device is connected. Click a device to connect first.</translation>
    </message>
    <message id="peerShare.failed.timeout">
        <source>%1 did not answer in time.</source>
        <translation>%1 did not answer in time.</translation>
    </message>
    <message id="peerShare.failed.link">
        <source>The connection to %1 failed.</source>
        <translation>The connection to %1 failed.</translation>
    </message>
    <message id="peerShare.failed.declined">
        <source>%1 declined.</source>
        <translation>%1 declined.</translation>
    </message>
    <message id="peerShare.refused.malformed">
        <source>Ignored a damaged message from %1.</source>
        <translation>Ignored a damaged message from %1.</translation>
    </message>
    <message id="peerShare.refused.unpaired">
        <source>Refused %1: it did not ask to connect first.</source>
        <translation>Refused %1: it did not ask to connect first.</translation>
    </message>
    <message id="peerShare.refused.certificateChanged">
        <source>Refused %1: its key is not the one paired before.</source>
        <translation>Refused %1: its key is not the one paired before.</translation>
    </message>
    <message id="peerShare.refused.noCertificate">
        <source>Refused %1: it showed no key.</source>
        <translation>Refused %1: it showed no key.</translation>
    </message>
    <message id="peerShare.connecting">
        <source>%1 — connecting…</source>
        <translation>%1 — connecting…</translation>
    </message>
    <message id="peerShare.pairing">
        <source>%1 — code %2</source>
        <translation>%1 — code %2</translation>
    </message>
    <message id="peerShare.invitation">
        <source>%1 wants to share text with you.</source>
        <translation>%1 wants to share text with you.</translation>
    </message>
    <message id="peerShare.invitation.code">
        <source>Accept only if the other device shows the same code: %1</source>
        <translation>Accept only if the other device shows the same code: %1</translation>
    </message>
    <message id="peerShare.accept">
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message id="peerShare.decline">
        <source>Decline</source>
        <translation>Decline</translation>
    </message>
    <message id="writeReview">
        <source>Write a Review</source>
        <translation>Write a Review</translation>
    </message>
    <message id="settings.clearAllHistory">
        <source>Clear All History…</source>
        <translation>Clear All History…</translation>
    </message>
    <message id="activate">
        <source>Capture the Clipboard</source>
        <translation>Capture the Clipboard</translation>
    </message>
    <message id="activate.on">
        <source>New copies are kept in the history.</source>
        <translation>New copies are kept in the history.</translation>
    </message>
    <message id="activate.off">
        <source>Capturing is paused: new copies are not kept.</source>
        <translation>Capturing is paused: new copies are not kept.</translation>
    </message>
    <message id="general">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="launchAtLogin">
        <source>Start at Login</source>
        <translation>Start at Login</translation>
    </message>
    <message id="settings.anchorMainWindow">
        <source>Keep the Main Window Above Others</source>
        <translation>Keep the Main Window Above Others</translation>
    </message>
    <message id="settings.showInStatusMenu">
        <source>Show the Icon in the Panel</source>
        <translation>Show the Icon in the Panel</translation>
    </message>
    <message id="settings.positionSideWindow">
        <source>Side Window Edge</source>
        <translation>Side Window Edge</translation>
    </message>
    <message id="position.left">
        <source>Left Edge</source>
        <translation>Left Edge</translation>
    </message>
    <message id="position.right">
        <source>Right Edge</source>
        <translation>Right Edge</translation>
    </message>
    <message id="position.top">
        <source>Top Edge</source>
        <translation>Top Edge</translation>
    </message>
    <message id="position.bottom">
        <source>Bottom Edge</source>
        <translation>Bottom Edge</translation>
    </message>
    <message id="settings.confirmBeforeQuit">
        <source>Ask Before Quitting</source>
        <translation>Ask Before Quitting</translation>
    </message>
    <message id="Check for Updates">
        <source>Check for Updates</source>
        <translation>Check for Updates</translation>
    </message>
    <message id="Check">
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message id="update.available">
        <source>Clipnest %1 is available. Update it with your package manager.</source>
        <translation>Clipnest %1 is available. Update it with your package manager.</translation>
    </message>
    <message id="update.openReleasePage">
        <source>Open Release Page</source>
        <translation>Open Release Page</translation>
    </message>
    <message id="update.failed">
        <source>The update check did not get an answer.</source>
        <translation>The update check did not get an answer.</translation>
    </message>
    <message id="update.upToDate">
        <source>This is the newest Clipnest.</source>
        <translation>This is the newest Clipnest.</translation>
    </message>
    <message id="settings.copyAndPaste">
        <source>Copy and Paste</source>
        <translation>Copy and Paste</translation>
    </message>
    <message id="settings.playSoundWhenCopy">
        <source>Play a Sound on Copy</source>
        <translation>Play a Sound on Copy</translation>
    </message>
    <message id="sound">
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message id="sound.bell">
        <source>Bell</source>
        <translation>Bell</translation>
    </message>
    <message id="sound.coin">
        <source>Coin</source>
        <translation>Coin</translation>
    </message>
    <message id="sound.tick">
        <source>Tick</source>
        <translation>Tick</translation>
    </message>
    <message id="sound.shuttle">
        <source>Shutter</source>
        <translation>Shutter</translation>
    </message>
    <message id="settings.animateStatusBarIcon">
        <source>Shake the Panel Icon on Copy</source>
        <translation>Shake the Panel Icon on Copy</translation>
    </message>
    <message id="settings.hideSideWindowAfterCopy">
        <source>Hide the Side Window After Copying</source>
        <translation>Hide the Side Window After Copying</translation>
    </message>
    <message id="settings.hideSideWindowAfterPaste">
        <source>Hide the Side Window After Pasting</source>
        <translation>Hide the Side Window After Pasting</translation>
    </message>
    <message id="settings.doubleClickTo">
        <source>Double Click to</source>
        <translation>Double Click to</translation>
    </message>
    <message id="copyPlainText">
        <source>Copy as Plain Text</source>
        <translation>Copy as Plain Text</translation>
    </message>
    <message id="pastePlainText">
        <source>Paste as Plain Text</source>
        <translation>Paste as Plain Text</translation>
    </message>
    <message id="settings.useCommandNumberTo">
        <source>Ctrl+Number to</source>
        <translation>Ctrl+Number to</translation>
    </message>
    <message id="display">
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message id="appearance">
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message id="appearance.system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="appearance.light">
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message id="appearance.dark">
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="language.system">
        <source>System (%1)</source>
        <translation>System (%1)</translation>
    </message>
    <message id="language.followSystem">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="language.help">
        <source>About Translations</source>
        <translation>About Translations</translation>
    </message>
    <message id="language.hint">
        <source>A new language shows the next time Clipnest starts.</source>
        <translation>A new language shows the next time Clipnest starts.</translation>
    </message>
    <message id="settings.focusNewClip">
        <source>Select the Newest Clip on Open</source>
        <translation>Select the Newest Clip on Open</translation>
    </message>
    <message id="settings.focusNewClip.hint">
        <source>The side window opens with its first clip selected.</source>
        <translation>The side window opens with its first clip selected.</translation>
    </message>
    <message id="settings.focusRecentClip">
        <source>Select the Clip Just Copied</source>
        <translation>Select the Clip Just Copied</translation>
    </message>
    <message id="settings.focusRecentClip.hint">
        <source>A clip copied from the list becomes the selected one.</source>
        <translation>A clip copied from the list becomes the selected one.</translation>
    </message>
    <message id="settings.showMenuButton">
        <source>Show the Clip Menu Button</source>
        <translation>Show the Clip Menu Button</translation>
    </message>
    <message id="settings.showMenuButton.hint">
        <source>Each clip shows a button that opens its menu.</source>
        <translation>Each clip shows a button that opens its menu.</translation>
    </message>
    <message id="settings.itemsPerPage">
        <source>Clips per Page</source>
        <translation>Clips per Page</translation>
    </message>
    <message id="settings.itemsPerPage.hint">
        <source>How many clips a page of the main window shows.</source>
        <translation>How many clips a page of the main window shows.</translation>
    </message>
    <message id="settings.displayItems">
        <source>Clips in the Side Window</source>
        <translation>Clips in the Side Window</translation>
    </message>
    <message id="settings.displayItems.hint">
        <source>How many of the newest clips the side window lists.</source>
        <translation>How many of the newest clips the side window lists.</translation>
    </message>
    <message id="data">
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message id="settings.skipTrashBin">
        <source>Delete Without the Trash</source>
        <translation>Delete Without the Trash</translation>
    </message>
    <message id="settings.removeInsteadOfTrashBin">
        <source>Deleted clips are removed at once instead of going to the trash.</source>
        <translation>Deleted clips are removed at once instead of going to the trash.</translation>
    </message>
    <message id="settings.recognizeTextImage">
        <source>Recognise Text in Images</source>
        <translation>Recognise Text in Images</translation>
    </message>
    <message id="Link">
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message id="Link Preview">
        <source>Link Preview</source>
        <translation>Link Preview</translation>
    </message>
    <message id="settings.useCaseSensitive">
        <source>Case-Sensitive Search</source>
        <translation>Case-Sensitive Search</translation>
    </message>
    <message id="settings.useCaseSensitive.hint">
        <source>Upper and lower case letters must match.</source>
        <translation>Upper and lower case letters must match.</translation>
    </message>
    <message id="settings.keepHistory">
        <source>Keep History</source>
        <translation>Keep History</translation>
    </message>
    <message id="settings.keepHistory.hint">
        <source>Older clips are removed at the next start; locked, named and collected clips stay.</source>
        <translation>Older clips are removed at the next start; locked, named and collected clips stay.</translation>
    </message>
    <message id="period.aDay">
        <source>A Day</source>
        <translation>A Day</translation>
    </message>
    <message id="period.aWeek">
        <source>A Week</source>
        <translation>A Week</translation>
    </message>
    <message id="period.aMonth">
        <source>A Month</source>
        <translation>A Month</translation>
    </message>
    <message id="period.threeMonths">
        <source>Three Months</source>
        <translation>Three Months</translation>
    </message>
    <message id="period.sixMonths">
        <source>Six Months</source>
        <translation>Six Months</translation>
    </message>
    <message id="period.aYear">
        <source>A Year</source>
        <translation>A Year</translation>
    </message>
    <message id="period.forever">
        <source>Forever</source>
        <translation>Forever</translation>
    </message>
    <message id="settings.removeAllData">
        <source>Removes every clip that is not locked, named or in a collection.</source>
        <translation>Removes every clip that is not locked, named or in a collection.</translation>
    </message>
    <message id="%1 %2 (%3)">
        <source>%1 %2 (%3)</source>
        <translation>%1 %2 (%3)</translation>
    </message>
    <message id="Clipnest">
        <source>Clipnest</source>
        <translation>Clipnest</translation>
    </message>
    <message id="queue">
        <source>Paste Stack</source>
        <translation>Paste Stack</translation>
    </message>
    <message id="nothingForNow">
        <source>Nothing for now</source>
        <translation>Nothing for now</translation>
    </message>
    <message id="paste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="Remove all">
        <source>Remove all</source>
        <translation>Remove all</translation>
    </message>
    <message id="Flip">
        <source>Flip</source>
        <translation>Flip</translation>
    </message>
    <message id="close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="loading">
        <source>Loading</source>
        <translation>Loading</translation>
    </message>
    <message id="captureText">
        <source>Capture Text on Screen</source>
        <translation>Capture Text on Screen</translation>
    </message>
    <message id="about">
        <source>About Clipnest</source>
        <translation>About Clipnest</translation>
    </message>
    <message id="settings">
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message id="mainWindow">
        <source>Open Clipnest</source>
        <translation>Open Clipnest</translation>
    </message>
    <message id="quit">
        <source>Quit Clipnest</source>
        <translation>Quit Clipnest</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="alert.quit.title">
        <source>Quit Clipnest?</source>
        <translation>Quit Clipnest?</translation>
    </message>
    <message id="alert.quit.message">
        <source>While Clipnest is not running, what you copy is not kept.</source>
        <translation>While Clipnest is not running, what you copy is not kept.</translation>
    </message>
    <message id="tagline">
        <source>Everything you copy, kept and close at hand.</source>
        <translation>Everything you copy, kept and close at hand.</translation>
    </message>
    <message id="onboard.language">
        <source>Your Language</source>
        <translation>Your Language</translation>
    </message>
    <message id="onboard.language.explanation">
        <source>Clipnest follows the language of your desktop.</source>
        <translation>Clipnest follows the language of your desktop.</translation>
    </message>
    <message id="onboard.rule">
        <source>Rules</source>
        <translation>Rules</translation>
    </message>
    <message id="onboard.rule.explanation">
        <source>Choose which applications and words are never kept.</source>
        <translation>Choose which applications and words are never kept.</translation>
    </message>
    <message id="onboard.menu">
        <source>Tray Menu</source>
        <translation>Tray Menu</translation>
    </message>
    <message id="onboard.menu.explanation">
        <source>Pause capturing, open the paste stack or quit from the tray icon.</source>
        <translation>Pause capturing, open the paste stack or quit from the tray icon.</translation>
    </message>
    <message id="onboard.quickSettings">
        <source>Quick Settings</source>
        <translation>Quick Settings</translation>
    </message>
    <message id="onboard.quickSettings.explanation">
        <source>Change the most used settings right from the side window.</source>
        <translation>Change the most used settings right from the side window.</translation>
    </message>
    <message id="onboard.search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="onboard.search.explanation">
        <source>Type to find any clip by its text, source or kind.</source>
        <translation>Type to find any clip by its text, source or kind.</translation>
    </message>
    <message id="shortcutRecorder.record">
        <source>Record Shortcut</source>
        <translation>Record Shortcut</translation>
    </message>
    <message id="shortcutRecorder.typeShortcut">
        <source>Type the shortcut…</source>
        <translation>Type the shortcut…</translation>
    </message>
    <message id="shortcutRecorder.clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="shortcutRecorder.takenByAnotherProgram">
        <source>Another program uses this shortcut.</source>
        <translation>Another program uses this shortcut.</translation>
    </message>
    <message id="shortcutRecorder.usedByAnotherShortcut">
        <source>Another Clipnest shortcut uses this combination.</source>
        <translation>Another Clipnest shortcut uses this combination.</translation>
    </message>
    <message id="shortcutRecorder.unsupportedKey">
        <source>This key cannot be used for a shortcut.</source>
        <translation>This key cannot be used for a shortcut.</translation>
    </message>
    <message id="shortcutRecorder.unavailable">
        <source>Global shortcuts need an X11 session.</source>
        <translation>Global shortcuts need an X11 session.</translation>
    </message>
    <message id="requestScreenCapture.title">
        <source>Let Clipnest read the screen</source>
        <translation>Let Clipnest read the screen</translation>
    </message>
    <message id="requestScreenCapture.subtitle">
        <source>Capturing text on screen needs a picture of the screen, and this session does not give programs one.</source>
        <translation>Capturing text on screen needs a picture of the screen, and this session does not give programs one.</translation>
    </message>
    <message id="requestScreenCapture.step1">
        <source>Save your work and log out.</source>
        <translation>Save your work and log out.</translation>
    </message>
    <message id="requestScreenCapture.step2">
        <source>On the login screen, pick a session that runs on X11, such as “GNOME on Xorg” or “Plasma (X11)”.</source>
        <translation>On the login screen, pick a session that runs on X11, such as “GNOME on Xorg” or “Plasma (X11)”.</translation>
    </message>
    <message id="requestScreenCapture.step3">
        <source>Log in and start Clipnest.</source>
        <translation>Log in and start Clipnest.</translation>
    </message>
    <message id="requestScreenCapture.step4">
        <source>Choose Capture Text on Screen again.</source>
        <translation>Choose Capture Text on Screen again.</translation>
    </message>
    <message id="requestAccessibility.howTo">
        <source>How to</source>
        <translation>How to</translation>
    </message>
    <message id="open">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="transform.builtIn.uppercase">
        <source>Uppercase</source>
        <translation>Uppercase</translation>
    </message>
    <message id="transform.builtIn.lowercase">
        <source>Lowercase</source>
        <translation>Lowercase</translation>
    </message>
    <message id="transform.builtIn.capitalizeWords">
        <source>Capitalize words</source>
        <translation>Capitalize words</translation>
    </message>
    <message id="just now">
        <source>just now</source>
        <translation>just now</translation>
    </message>
    <message id="%n mo. ago" numerus="yes">
        <source>%n mo. ago</source>
        <translation>
            <numerusform>%n mo. ago</numerusform>
            <numerusform>%n mo. ago</numerusform>
        </translation>
    </message>
    <message id="in %n mo." numerus="yes">
        <source>in %n mo.</source>
        <translation>
            <numerusform>in %n mo.</numerusform>
            <numerusform>in %n mo.</numerusform>
        </translation>
    </message>
    <message id="%n wk. ago" numerus="yes">
        <source>%n wk. ago</source>
        <translation>
            <numerusform>%n wk. ago</numerusform>
            <numerusform>%n wk. ago</numerusform>
        </translation>
    </message>
    <message id="in %n wk." numerus="yes">
        <source>in %n wk.</source>
        <translation>
            <numerusform>in %n wk.</numerusform>
            <numerusform>in %n wk.</numerusform>
        </translation>
    </message>
    <message id="%n day(s) ago" numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message id="in %n day(s)" numerus="yes">
        <source>in %n day(s)</source>
        <translation>
            <numerusform>in %n day</numerusform>
            <numerusform>in %n days</numerusform>
        </translation>
    </message>
    <message id="%n hr. ago" numerus="yes">
        <source>%n hr. ago</source>
        <translation>
            <numerusform>%n hr. ago</numerusform>
            <numerusform>%n hr. ago</numerusform>
        </translation>
    </message>
    <message id="in %n hr." numerus="yes">
        <source>in %n hr.</source>
        <translation>
            <numerusform>in %n hr.</numerusform>
            <numerusform>in %n hr.</numerusform>
        </translation>
    </message>
    <message id="%n min. ago" numerus="yes">
        <source>%n min. ago</source>
        <translation>
            <numerusform>%n min. ago</numerusform>
            <numerusform>%n min. ago</numerusform>
        </translation>
    </message>
    <message id="in %n min." numerus="yes">
        <source>in %n min.</source>
        <translation>
            <numerusform>in %n min.</numerusform>
            <numerusform>in %n min.</numerusform>
        </translation>
    </message>
    <message id="%n sec. ago" numerus="yes">
        <source>%n sec. ago</source>
        <translation>
            <numerusform>%n sec. ago</numerusform>
            <numerusform>%n sec. ago</numerusform>
        </translation>
    </message>
    <message id="in %n sec." numerus="yes">
        <source>in %n sec.</source>
        <translation>
            <numerusform>in %n sec.</numerusform>
            <numerusform>in %n sec.</numerusform>
        </translation>
    </message>
    <message id="hud.copied">
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message id="hud.locked">
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message id="hud.unlocked">
        <source>Unlocked</source>
        <translation>Unlocked</translation>
    </message>
    <message id="hud.refreshed">
        <source>Refreshed</source>
        <translation>Refreshed</translation>
    </message>
    <message id="hud.addedToPhotos">
        <source>Added to Pictures</source>
        <translation>Added to Pictures</translation>
    </message>
    <message id="hud.failedToAdd">
        <source>Could not add</source>
        <translation>Could not add</translation>
    </message>
    <message id="hud.saved">
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message id="hud.cleared">
        <source>Cleared</source>
        <translation>Cleared</translation>
    </message>
    <message id="hud.added">
        <source>Added</source>
        <translation>Added</translation>
    </message>
    <message id="ios.insert.clipboardEmpty">
        <source>The clipboard is empty</source>
        <translation>The clipboard is empty</translation>
    </message>
    <message id="requestAccessibility.allow">
        <source>Let Clipnest paste for you</source>
        <translation>Let Clipnest paste for you</translation>
    </message>
    <message id="requestAccessibility.text1">
        <source>Pasting a clip types Ctrl+V into the window you worked in, and this session does not let programs type into others.</source>
        <translation>Pasting a clip types Ctrl+V into the window you worked in, and this session does not let programs type into others.</translation>
    </message>
    <message id="requestAccessibility.text2">
        <source>Until then, a chosen clip is still put on the clipboard: press Ctrl+V yourself.</source>
        <translation>Until then, a chosen clip is still put on the clipboard: press Ctrl+V yourself.</translation>
    </message>
    <message id="requestAccessibility.step1">
        <source>Save your work and log out.</source>
        <translation>Save your work and log out.</translation>
    </message>
    <message id="requestAccessibility.step2">
        <source>On the login screen, pick a session that runs on X11, such as “GNOME on Xorg” or “Plasma (X11)”.</source>
        <translation>On the login screen, pick a session that runs on X11, such as “GNOME on Xorg” or “Plasma (X11)”.</translation>
    </message>
    <message id="requestAccessibility.step4">
        <source>Log in and start Clipnest.</source>
        <translation>Log in and start Clipnest.</translation>
    </message>
    <message id="requestAccessibility.step6">
        <source>Choose the clip again: it is pasted where you were.</source>
        <translation>Choose the clip again: it is pasted where you were.</translation>
    </message>
    <message id="settingsGeneral">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="settingsHotEdge">
        <source>Hot Edge</source>
        <translation>Hot Edge</translation>
    </message>
    <message id="settingsQuickMode">
        <source>Quick Mode</source>
        <translation>Quick Mode</translation>
    </message>
    <message id="settingsQueue">
        <source>Paste Stack</source>
        <translation>Paste Stack</translation>
    </message>
    <message id="settingsAllow">
        <source>Allowed Apps</source>
        <translation>Allowed Apps</translation>
    </message>
    <message id="settingsIgnore">
        <source>Ignored Apps</source>
        <translation>Ignored Apps</translation>
    </message>
    <message id="settingsFolders">
        <source>Collections</source>
        <translation>Collections</translation>
    </message>
    <message id="settingsSync">
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message id="settingsTransforms">
        <source>Transforms</source>
        <translation>Transforms</translation>
    </message>
    <message id="settingsShortcuts">
        <source>Shortcuts</source>
        <translation>Shortcuts</translation>
    </message>
    <message id="settingsSupport">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message id="settingsPlainText">
        <source>Plain Text</source>
        <translation>Plain Text</translation>
    </message>
    <message id="settingsImport">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="settingsExport">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="settingsPermissions">
        <source>Permissions</source>
        <translation>Permissions</translation>
    </message>
    <message id="settings.customizeShortcuts">
        <source>Customize Shortcuts</source>
        <translation>Customize Shortcuts</translation>
    </message>
    <message id="transform.activate">
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message id="settings.shortcuts.activate.hint">
        <source>Start or stop capturing what you copy.</source>
        <translation>Start or stop capturing what you copy.</translation>
    </message>
    <message id="shortcuts.readClipboard">
        <source>Read Clipboard</source>
        <translation>Read Clipboard</translation>
    </message>
    <message id="shortcuts.readClipboard.hint">
        <source>Capture the clipboard's contents now, even while capturing is paused.</source>
        <translation>Capture the clipboard's contents now, even while capturing is paused.</translation>
    </message>
    <message id="toggleSideWindow">
        <source>Show Side Window</source>
        <translation>Show Side Window</translation>
    </message>
    <message id="settings.shortcuts.toggleSideWindow.hint">
        <source>Show or hide the side window.</source>
        <translation>Show or hide the side window.</translation>
    </message>
    <message id="settings.shortcuts.pinSideWindow">
        <source>Pin Side Window</source>
        <translation>Pin Side Window</translation>
    </message>
    <message id="settings.shortcuts.pinSideWindow.hint">
        <source>Keep the side window open after a copy or a paste.</source>
        <translation>Keep the side window open after a copy or a paste.</translation>
    </message>
    <message id="settings.shortcuts.changePosition">
        <source>Change Position</source>
        <translation>Change Position</translation>
    </message>
    <message id="settings.shortcuts.changePosition.hint">
        <source>Move the side window to the next edge of the screen.</source>
        <translation>Move the side window to the next edge of the screen.</translation>
    </message>
    <message id="captureText.hint">
        <source>Pick an area of the screen and copy the text in it.</source>
        <translation>Pick an area of the screen and copy the text in it.</translation>
    </message>
    <message id="global">
        <source>Global Action</source>
        <translation>Global Action</translation>
    </message>
    <message id="trigger">
        <source>Trigger</source>
        <translation>Trigger</translation>
    </message>
    <message id="settings.shortcuts.globalAction.hint">
        <source>One shortcut that copies or pastes from the paste stack or the side window.</source>
        <translation>One shortcut that copies or pastes from the paste stack or the side window.</translation>
    </message>
    <message id="sideWindow">
        <source>Side Window</source>
        <translation>Side Window</translation>
    </message>
    <message id="settings.shortcuts.builtIn">
        <source>Keys in the Clip Windows</source>
        <translation>Keys in the Clip Windows</translation>
    </message>
    <message id="settings.shortcuts.navigateBetweenClips">
        <source>Move between clips</source>
        <translation>Move between clips</translation>
    </message>
    <message id="settings.shortcuts.selectClip">
        <source>Add a clip to the selection</source>
        <translation>Add a clip to the selection</translation>
    </message>
    <message id="settings.shortcuts.selectRangeClips">
        <source>Select a range of clips</source>
        <translation>Select a range of clips</translation>
    </message>
    <message id="settings.shortcuts.deleteClips">
        <source>Delete the selected clips</source>
        <translation>Delete the selected clips</translation>
    </message>
    <message id="copyOrPaste">
        <source>Copy or paste clip 1 to 9</source>
        <translation>Copy or paste clip 1 to 9</translation>
    </message>
    <message id="copyOrPastePlainText">
        <source>Copy or paste clip 1 to 9 as plain text</source>
        <translation>Copy or paste clip 1 to 9 as plain text</translation>
    </message>
    <message id="settings.shortcuts.selectPreviousCollection">
        <source>Previous collection</source>
        <translation>Previous collection</translation>
    </message>
    <message id="settings.shortcuts.selectNextCollection">
        <source>Next collection</source>
        <translation>Next collection</translation>
    </message>
    <message id="settings.shortcuts.dismiss">
        <source>Close the window</source>
        <translation>Close the window</translation>
    </message>
    <message id="Command">
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message id="Shift">
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message id="Command C">
        <source>Ctrl C</source>
        <translation>Ctrl C</translation>
    </message>
    <message id="Command Shift C">
        <source>Ctrl Shift C</source>
        <translation>Ctrl Shift C</translation>
    </message>
    <message id="Command number">
        <source>Ctrl and a number</source>
        <translation>Ctrl and a number</translation>
    </message>
    <message id="Command Shift number">
        <source>Ctrl Shift and a number</source>
        <translation>Ctrl Shift and a number</translation>
    </message>
    <message id="Command Left bracket">
        <source>Ctrl left bracket</source>
        <translation>Ctrl left bracket</translation>
    </message>
    <message id="Command Right bracket">
        <source>Ctrl right bracket</source>
        <translation>Ctrl right bracket</translation>
    </message>
    <message id="Enter">
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message id="Shift Enter">
        <source>Shift Enter</source>
        <translation>Shift Enter</translation>
    </message>
    <message id="Escape">
        <source>Escape</source>
        <translation>Escape</translation>
    </message>
    <message id="Command F">
        <source>Ctrl F</source>
        <translation>Ctrl F</translation>
    </message>
    <message id="Command comma">
        <source>Ctrl comma</source>
        <translation>Ctrl comma</translation>
    </message>
    <message id="settings.hotEdge.hint">
        <source>Open the side window when the pointer rests at its edge of the screen.</source>
        <translation>Open the side window when the pointer rests at its edge of the screen.</translation>
    </message>
    <message id="Delay">
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
    <message id="In seconds">
        <source>In seconds</source>
        <translation>In seconds</translation>
    </message>
    <message id="settings.quickMode.text">
        <source>While you hold the side window's shortcut, each press moves to the next clip; releasing the keys acts on the chosen one.</source>
        <translation>While you hold the side window's shortcut, each press moves to the next clip; releasing the keys acts on the chosen one.</translation>
    </message>
    <message id="settings.quickModeTo">
        <source>When the keys are released</source>
        <translation>When the keys are released</translation>
    </message>
    <message id="queue.hint">
        <source>Start a paste stack, or paste its next clip.</source>
        <translation>Start a paste stack, or paste its next clip.</translation>
    </message>
    <message id="Paste mode">
        <source>Paste mode</source>
        <translation>Paste mode</translation>
    </message>
    <message id="Sequential">
        <source>Sequential</source>
        <translation>Sequential</translation>
    </message>
    <message id="Insert new clip">
        <source>Insert new clip</source>
        <translation>Insert new clip</translation>
    </message>
    <message id="First">
        <source>First</source>
        <translation>First</translation>
    </message>
    <message id="Last">
        <source>Last</source>
        <translation>Last</translation>
    </message>
    <message id="settings.plainText">
        <source>Paste as Plain Text</source>
        <translation>Paste as Plain Text</translation>
    </message>
    <message id="settings.autoPlainText.hint">
        <source>Copies and pastes drop fonts, colours and links, keeping only the text.</source>
        <translation>Copies and pastes drop fonts, colours and links, keeping only the text.</translation>
    </message>
    <message id="Clear formatting">
        <source>Clear formatting</source>
        <translation>Clear formatting</translation>
    </message>
    <message id="Remove all formatting from current clipboard content">
        <source>Remove all formatting from current clipboard content</source>
        <translation>Remove all formatting from current clipboard content</translation>
    </message>
    <message id="settings.allow.fromApplications">
        <source>Capture Only From These Applications</source>
        <translation>Capture Only From These Applications</translation>
    </message>
    <message id="settings.allow.itemTypes">
        <source>Kinds of Clip to Keep</source>
        <translation>Kinds of Clip to Keep</translation>
    </message>
    <message id="settings.ignore.confidential">
        <source>Ignore confidential content</source>
        <translation>Ignore confidential content</translation>
    </message>
    <message id="settings.ignore.transient">
        <source>Ignore transient content</source>
        <translation>Ignore transient content</translation>
    </message>
    <message id="settings.ignore.generatedData">
        <source>Ignore generated content</source>
        <translation>Ignore generated content</translation>
    </message>
    <message id="Ignore Universal Clipboard">
        <source>Ignore content from other devices</source>
        <translation>Ignore content from other devices</translation>
    </message>
    <message id="settings.ignore.fromApplications">
        <source>Ignore These Applications</source>
        <translation>Ignore These Applications</translation>
    </message>
    <message id="settings.ignore.fromFolders">
        <source>Ignore Files in These Folders</source>
        <translation>Ignore Files in These Folders</translation>
    </message>
    <message id="settings.ignore.containWords">
        <source>Ignore Text Containing</source>
        <translation>Ignore Text Containing</translation>
    </message>
    <message id="settings.ignore.containWords.separate">
        <source>Separate them with commas.</source>
        <translation>Separate them with commas.</translation>
    </message>
    <message id="Ignore pasteboard types">
        <source>Ignore Clipboard Types</source>
        <translation>Ignore Clipboard Types</translation>
    </message>
    <message id="trackFileList.add">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="trackFileList.remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="trackFileList.chooseApplication">
        <source>Choose Applications</source>
        <translation>Choose Applications</translation>
    </message>
    <message id="trackFileList.chooseFolder">
        <source>Choose Folders</source>
        <translation>Choose Folders</translation>
    </message>
    <message id="trackFileList.executables">
        <source>Programs</source>
        <translation>Programs</translation>
    </message>
    <message id="trackFileList.applications">
        <source>Applications (*.desktop)</source>
        <translation>Applications (*.desktop)</translation>
    </message>
    <message id="transform.editorTitle">
        <source>Transform</source>
        <translation>Transform</translation>
    </message>
    <message id="transform.applyNewClip">
        <source>Apply to new clips</source>
        <translation>Apply to new clips</translation>
    </message>
    <message id="transform.applyWhenCopyPaste">
        <source>Apply when copying and pasting</source>
        <translation>Apply when copying and pasting</translation>
    </message>
    <message id="transform.script">
        <source>Script</source>
        <translation>Script</translation>
    </message>
    <message id="transform.add">
        <source>Add Transform</source>
        <translation>Add Transform</translation>
    </message>
    <message id="transform.more">
        <source>More</source>
        <translation>More</translation>
    </message>
    <message id="transform.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="transform.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="transform.checking">
        <source>Checking the script…</source>
        <translation>Checking the script…</translation>
    </message>
    <message id="transform.check.thrown">
        <source>The script fails: it does not parse or it throws.</source>
        <translation>The script fails: it does not parse or it throws.</translation>
    </message>
    <message id="transform.check.timedOut">
        <source>The script takes longer than its time limit.</source>
        <translation>The script takes longer than its time limit.</translation>
    </message>
    <message id="transform.check.missingFunction">
        <source>The script defines no function named transform.</source>
        <translation>The script defines no function named transform.</translation>
    </message>
    <message id="transform.check.noValue">
        <source>The script's transform returns nothing.</source>
        <translation>The script's transform returns nothing.</translation>
    </message>
    <message id="transform.check.unavailable">
        <source>Scripts cannot run here: the script engine is missing.</source>
        <translation>Scripts cannot run here: the script engine is missing.</translation>
    </message>
    <message id="detail">
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message id="info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="date">
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message id="from">
        <source>From</source>
        <translation>From</translation>
    </message>
    <message id="Type">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="clipInfo.character">
        <source>Characters</source>
        <translation>Characters</translation>
    </message>
    <message id="clipInfo.word">
        <source>Words</source>
        <translation>Words</translation>
    </message>
    <message id="clipInfo.line">
        <source>Lines</source>
        <translation>Lines</translation>
    </message>
    <message id="clipInfo.sentence">
        <source>Sentences</source>
        <translation>Sentences</translation>
    </message>
    <message id="clipInfo.wordCount" numerus="yes">
        <source>%n word(s)</source>
        <translation>
            <numerusform>%n word</numerusform>
            <numerusform>%n words</numerusform>
        </translation>
    </message>
    <message id="clipInfo.sentenceCount" numerus="yes">
        <source>%n sentence(s)</source>
        <translation>
            <numerusform>%n sentence</numerusform>
            <numerusform>%n sentences</numerusform>
        </translation>
    </message>
    <message id="clipInfo.size">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="Data">
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message id="preview.pdfUnavailable">
        <source>PDF previews need the QtPdf engine, which is not installed.</source>
        <translation>PDF previews need the QtPdf engine, which is not installed.</translation>
    </message>
    <message id="preview.pageUnavailable">
        <source>Web page previews need the QtWebEngine engine, which is not installed.</source>
        <translation>Web page previews need the QtWebEngine engine, which is not installed.</translation>
    </message>
    <message id="preview.pageFailed">
        <source>The page could not be loaded.</source>
        <translation>The page could not be loaded.</translation>
    </message>
    <message id="preview.pageTimedOut">
        <source>The page took too long to load.</source>
        <translation>The page took too long to load.</translation>
    </message>
    <message id="preview.pageNotWeb">
        <source>Only web addresses (http and https) are opened here.</source>
        <translation>Only web addresses (http and https) are opened here.</translation>
    </message>
    <message id="settings.hotEdge">
        <source>Hot Edge</source>
        <translation>Hot Edge</translation>
    </message>
    <message id="Quick Mode">
        <source>Quick Mode</source>
        <translation>Quick Mode</translation>
    </message>
    <message id="Plain Text">
        <source>Plain Text</source>
        <translation>Plain Text</translation>
    </message>
    <message id="Permission">
        <source>Permissions</source>
        <translation>Permissions</translation>
    </message>
    <message id="settings.accessibility">
        <source>Typing the Paste</source>
        <translation>Typing the Paste</translation>
    </message>
    <message id="settings.screenRecording">
        <source>Screen Recording</source>
        <translation>Screen Recording</translation>
    </message>
    <message id="settings.pasteFromOtherApps">
        <source>Paste from Other Apps</source>
        <translation>Paste from Other Apps</translation>
    </message>
    <message id="settings.permission.pasteFromOtherApps.title">
        <source>Allow Clipnest to read the clipboard</source>
        <translation>Allow Clipnest to read the clipboard</translation>
    </message>
    <message id="settings.permission.pasteFromOtherApps.subtitle">
        <source>Clipnest only reads your clipboard to keep history for you. Your data stays private and local — never uploaded or tracked.</source>
        <translation>Clipnest only reads your clipboard to keep history for you. Your data stays private and local — never uploaded or tracked.</translation>
    </message>
    <message id="settings.permission.pasteFromOtherApps.step.selectPasteFromOtherApps">
        <source>Log in and start Clipnest: it keeps the history of every program's copies.</source>
        <translation>Log in and start Clipnest: it keeps the history of every program's copies.</translation>
    </message>
    <message id="allow">
        <source>Allow</source>
        <translation>Allow</translation>
    </message>
    <message id="ignore">
        <source>Ignore</source>
        <translation>Ignore</translation>
    </message>
    <message id="collections">
        <source>Collections</source>
        <translation>Collections</translation>
    </message>
    <message id="transform">
        <source>Transforms</source>
        <translation>Transforms</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message id="shortcuts">
        <source>Shortcuts</source>
        <translation>Shortcuts</translation>
    </message>
    <message id="import">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="support">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message id="Support">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message id="Documentation">
        <source>Documentation</source>
        <translation>Documentation</translation>
    </message>
    <message id="View">
        <source>View</source>
        <translation>View</translation>
    </message>
    <message id="Support Email">
        <source>Support Email</source>
        <translation>Support Email</translation>
    </message>
    <message id="Contact">
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message id="kindCount" numerus="yes">
        <source>%n Kind(s)</source>
        <translation>
            <numerusform>%n Kind</numerusform>
            <numerusform>%n Kinds</numerusform>
        </translation>
    </message>
    <message id="collectionCount" numerus="yes">
        <source>%n Collection(s)</source>
        <translation>
            <numerusform>%n Collection</numerusform>
            <numerusform>%n Collections</numerusform>
        </translation>
    </message>
    <message id="Export Successful">
        <source>Export Successful</source>
        <translation>Export Successful</translation>
    </message>
    <message id="export.error">
        <source>Export Failed</source>
        <translation>Export Failed</translation>
    </message>
    <message id="OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="import.app">
        <source>Import From</source>
        <translation>Import From</translation>
    </message>
    <message id="Load">
        <source>Load…</source>
        <translation>Load…</translation>
    </message>
    <message id="Save As">
        <source>Save As…</source>
        <translation>Save As…</translation>
    </message>
    <message id="Import">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="Import Successful">
        <source>Import Successful</source>
        <translation>Import Successful</translation>
    </message>
    <message id="import.added" numerus="yes">
        <source>Added %n clips.</source>
        <translation>
            <numerusform>Added %n clip.</numerusform>
            <numerusform>Added %n clips.</numerusform>
        </translation>
    </message>
    <message id="import.alreadyStored" numerus="yes">
        <source>%n clips were already stored and were left as they were.</source>
        <translation>
            <numerusform>%n clip was already stored and was left as it was.</numerusform>
            <numerusform>%n clips were already stored and were left as they were.</numerusform>
        </translation>
    </message>
    <message id="Error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="import.load.error">
        <source>The source could not be loaded.</source>
        <translation>The source could not be loaded.</translation>
    </message>
    <message id="import.error">
        <source>The clips could not be imported.</source>
        <translation>The clips could not be imported.</translation>
    </message>
    <message id="saveAs.error">
        <source>The file could not be saved.</source>
        <translation>The file could not be saved.</translation>
    </message>
    <message id="Select folder containing .sqlite file">
        <source>Select the folder that holds the .sqlite file</source>
        <translation>Select the folder that holds the .sqlite file</translation>
    </message>
    <message id="import.cutShort">
        <source>Only part of the synced clips could be read.</source>
        <translation>Only part of the synced clips could be read.</translation>
    </message>
    <message id="fileCount" numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message id="clipInfo.characterCount" numerus="yes">
        <source>%n character(s)</source>
        <translation>
            <numerusform>%n character</numerusform>
            <numerusform>%n characters</numerusform>
        </translation>
    </message>
    <message id="clipInfo.lineCount" numerus="yes">
        <source>%n line(s)</source>
        <translation>
            <numerusform>%n line</numerusform>
            <numerusform>%n lines</numerusform>
        </translation>
    </message>
    <message id="all">
        <source>All</source>
        <translation>All</translation>
    </message>
    <message id="trash">
        <source>Trash</source>
        <translation>Trash</translation>
    </message>
    <message id="collection">
        <source>Collections</source>
        <translation>Collections</translation>
    </message>
    <message id="manageCollection">
        <source>Manage Collections</source>
        <translation>Manage Collections</translation>
    </message>
    <message id="Color">
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message id="Icon">
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="discardChanges.title">
        <source>Discard your changes to this clip?</source>
        <translation>Discard your changes to this clip?</translation>
    </message>
    <message id="discardChanges.message">
        <source>The edited text has not been saved.</source>
        <translation>The edited text has not been saved.</translation>
    </message>
    <message id="discard">
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="add">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="enableiCloudSync">
        <source>Sync clips with other machines</source>
        <translation>Sync clips with other machines</translation>
    </message>
    <message id="settings.sync.folder">
        <source>Sync folder</source>
        <translation>Sync folder</translation>
    </message>
    <message id="settings.sync.chooseFolder">
        <source>Choose Folder…</source>
        <translation>Choose Folder…</translation>
    </message>
    <message id="settings.sync.noFolder">
        <source>None chosen</source>
        <translation>None chosen</translation>
    </message>
    <message id="settings.sync.iCloudDrive">
        <source>Keep clip pictures in the sync folder</source>
        <translation>Keep clip pictures in the sync folder</translation>
    </message>
    <message id="settings.sync.iCloudDrive.hint">
        <source>Choose a sync folder first: a folder that a file-sync program keeps in step between your machines.</source>
        <translation>Choose a sync folder first: a folder that a file-sync program keeps in step between your machines.</translation>
    </message>
    <message id="Availability">
        <source>Availability</source>
        <translation>Availability</translation>
    </message>
    <message id="Status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="Sync Now">
        <source>Sync Now</source>
        <translation>Sync Now</translation>
    </message>
    <message id="Downloaded at %@">
        <source>Merged at %1</source>
        <translation>Merged at %1</translation>
    </message>
    <message id="Uploaded at %@">
        <source>Written at %1</source>
        <translation>Written at %1</translation>
    </message>
    <message id="alert.deleteCollection.message">
        <source>Delete the collection “%1”? Its clips stay, in no collection.</source>
        <translation>Delete the collection “%1”? Its clips stay, in no collection.</translation>
    </message>
    <message id="app">
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message id="clipType">
        <source>Kinds</source>
        <translation>Kinds</translation>
    </message>
    <message id="removeAll">
        <source>Delete All</source>
        <translation>Delete All</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="alert.clearAll.message">
        <source>Delete every clip of the history? Clips that are locked, named or in a collection are kept.</source>
        <translation>Delete every clip of the history? Clips that are locked, named or in a collection are kept.</translation>
    </message>
    <message id="alert.deleteCollectionAndClips.message">
        <source>Delete the collection and all its clips? Locked clips are kept.</source>
        <translation>Delete the collection and all its clips? Locked clips are kept.</translation>
    </message>
    <message id="alert.removeApp.message">
        <source>Delete all clips copied from this application? Locked clips are kept.</source>
        <translation>Delete all clips copied from this application? Locked clips are kept.</translation>
    </message>
    <message id="page">
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="filter">
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message id="clickToAutoHide">
        <source>Click to stop staying on top</source>
        <translation>Click to stop staying on top</translation>
    </message>
    <message id="clickToStayOnTop">
        <source>Click to stay on top</source>
        <translation>Click to stay on top</translation>
    </message>
    <message id="filter.locked">
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message id="filter.hasName">
        <source>Has a name</source>
        <translation>Has a name</translation>
    </message>
    <message id="filter.from">
        <source>From</source>
        <translation>From</translation>
    </message>
    <message id="filter.to">
        <source>To</source>
        <translation>To</translation>
    </message>
    <message id="none">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="apply">
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message id="reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="clipType.text">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="clipType.richText">
        <source>Rich Text</source>
        <translation>Rich Text</translation>
    </message>
    <message id="clipType.color">
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message id="clipType.link">
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message id="clipType.emoji">
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
    <message id="clipType.image">
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message id="clipType.file">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="clipType.multipleFiles">
        <source>Several Files</source>
        <translation>Several Files</translation>
    </message>
    <message id="clipType.data">
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message id="getStarted">
        <source>Get Started</source>
        <translation>Get Started</translation>
    </message>
    <message id="onboard.setup">
        <source>Set Up Clipnest</source>
        <translation>Set Up Clipnest</translation>
    </message>
    <message id="onboard.finish.text">
        <source>You are all set. Copy something, then press your shortcut or click the tray icon to find it again.</source>
        <translation>You are all set. Copy something, then press your shortcut or click the tray icon to find it again.</translation>
    </message>
    <message id="next">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="Transform">
        <source>Transforms</source>
        <translation>Transforms</translation>
    </message>
    <message id="iCloud">
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message id="More Apps">
        <source>More Apps</source>
        <translation>More Apps</translation>
    </message>
    <message id="addToCollection">
        <source>Add to Collection</source>
        <translation>Add to Collection</translation>
    </message>
    <message id="view">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="viewPlainText">
        <source>Preview as Plain Text</source>
        <translation>Preview as Plain Text</translation>
    </message>
    <message id="lock">
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message id="unlock">
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message id="arrange">
        <source>Arrange</source>
        <translation>Arrange</translation>
    </message>
    <message id="arrange.moveTop">
        <source>Move to Top</source>
        <translation>Move to Top</translation>
    </message>
    <message id="arrange.moveUp">
        <source>Move Up</source>
        <translation>Move Up</translation>
    </message>
    <message id="arrange.moveDown">
        <source>Move Down</source>
        <translation>Move Down</translation>
    </message>
    <message id="openFinder">
        <source>Show in File Manager</source>
        <translation>Show in File Manager</translation>
    </message>
    <message id="openIn">
        <source>Open In</source>
        <translation>Open In</translation>
    </message>
    <message id="saveAs">
        <source>Save As…</source>
        <translation>Save As…</translation>
    </message>
    <message id="share">
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message id="share.saveToFile">
        <source>Save to File…</source>
        <translation>Save to File…</translation>
    </message>
    <message id="share.openWith">
        <source>Open With</source>
        <translation>Open With</translation>
    </message>
    <message id="share.nearby">
        <source>Send to a Device Nearby</source>
        <translation>Send to a Device Nearby</translation>
    </message>
    <message id="restore">
        <source>Put Back</source>
        <translation>Put Back</translation>
    </message>
    <message id="review.prompt">
        <source>Enjoying %1?</source>
        <translation>Enjoying %1?</translation>
    </message>
    <message id="review.prompt.detail">
        <source>A short review on the store page helps others find it. It takes a minute.</source>
        <translation>A short review on the store page helps others find it. It takes a minute.</translation>
    </message>
    <message id="notNow">
        <source>Not Now</source>
        <translation>Not Now</translation>
    </message>
    <message id="onboard.featureTour">
        <source>Feature Tour</source>
        <translation>Feature Tour</translation>
    </message>
    <message id="settings.moreApps.hint">
        <source>Other small tools from the makers of Clipnest.</source>
        <translation>Other small tools from the makers of Clipnest.</translation>
    </message>
    <message id="Show">
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message id="done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="previous">
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
</context>
</TS>
