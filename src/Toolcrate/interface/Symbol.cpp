// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbol.h"

#include "Toolcrate/interface/Color.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::Symbol
{

namespace
{

// Turns symbol names into icons and one-colour pictures. A name like `5.circle` is painted here as
// a number in a ring; others go through `table()` to a list of theme names, of which the first one
// found is used, with a style icon as the last resort. `icon` wraps that search in an engine that
// runs it at first use, and a second engine recolours names ending in `-symbolic`. `image` floods
// the icon with a single colour. `useFallbackTheme` has to run before a search, as it sets the
// themes and folders searched.
const QHash<QString, QStringList>& table()
{
    // Each list is in order of preference, since `icon` stops at the first name the theme has:
    // `trash` tries `user-trash-symbolic`, then `edit-delete`, then `user-trash`. The `-symbolic`
    // ending matters beyond the look-up, because it makes `icon` recolour the picture. A key that
    // is listed twice keeps its last list, so both places have to change together. The hash is
    // built at the first call and kept.
    static const QHash<QString, QStringList> names{
        {u"trash"_s, {u"user-trash-symbolic"_s, u"edit-delete"_s, u"user-trash"_s}},
        {u"arrow.up.arrow.down"_s, {u"view-sort-symbolic"_s, u"view-sort"_s, u"object-flip-vertical"_s}},
        {u"doc.on.doc"_s, {u"edit-copy-symbolic"_s, u"edit-copy"_s}},
        {u"doc.plaintext"_s, {u"text-x-generic-symbolic"_s, u"text-x-generic"_s}},
        {u"photo"_s, {u"image-x-generic-symbolic"_s, u"image-x-generic"_s}},
        // The clip kinds' symbols and the cells' own.
        {u"doc.richtext"_s, {u"text-enriched"_s, u"x-office-document"_s}},
        {u"paintpalette.fill"_s, {u"color-management"_s}},
        {u"face.smiling"_s, {u"face-smile-big"_s, u"face-smile"_s}},
        {u"folder.badge.plus"_s, {u"folder-new"_s}},
        {u"shippingbox"_s, {u"package-x-generic"_s}},
        {u"lock"_s, {u"object-locked"_s, u"emblem-locked"_s}},
        {u"app"_s, {u"window"_s, u"application-x-executable"_s}},
        {u"xmark"_s, {u"window-close-symbolic"_s, u"window-close"_s}},
        // The tracked-file lists' bar.
        {u"minus"_s, {u"list-remove-symbolic"_s, u"list-remove"_s}},
        {u"pause.fill"_s, {u"media-playback-pause-symbolic"_s, u"media-playback-pause"_s}},
        {u"play.fill"_s, {u"media-playback-start-symbolic"_s, u"media-playback-start"_s}},
        {u"rectangle.stack"_s, {u"view-list-symbolic"_s, u"view-list-details"_s, u"view-list"_s}},
        {u"text.viewfinder"_s, {u"edit-find-symbolic"_s, u"edit-find"_s}},
        {u"person"_s, {u"avatar-default-symbolic"_s, u"user-identity"_s, u"user-info"_s}},
        {u"wrench.fill"_s, {u"preferences-system-symbolic"_s, u"configure"_s, u"preferences-system"_s}},
        {u"macwindow"_s, {u"window-symbolic"_s, u"window"_s, u"window-new"_s}},
        {u"power"_s, {u"system-shutdown-symbolic"_s, u"application-exit"_s, u"system-shutdown"_s}},
        // The side window's bar and gear menu.
        {u"timer"_s, {u"chronometer"_s}},
        {u"magnifyingglass"_s, {u"edit-find-symbolic"_s, u"edit-find"_s}},
        {u"chevron.left"_s, {u"go-previous-symbolic"_s, u"go-previous"_s}},
        // The onboarding's page buttons.
        {u"arrow.left"_s, {u"go-previous-symbolic"_s, u"go-previous"_s}},
        {u"arrow.right"_s, {u"go-next-symbolic"_s, u"go-next"_s}},
        {u"chevron.right"_s, {u"go-next-symbolic"_s, u"go-next"_s}},
        {u"chevron.up"_s, {u"go-up-symbolic"_s, u"go-up"_s}},
        {u"chevron.down"_s, {u"go-down-symbolic"_s, u"go-down"_s}},
        {u"pin.slash.fill"_s, {u"window-unpin"_s}},
        {u"arrow.up.and.down.and.arrow.left.and.right"_s, {u"transform-move"_s}},
        {u"gearshape.fill"_s, {u"configure"_s}},
        {u"paperplane"_s, {u"document-send"_s}},
        {u"info.circle"_s, {u"help-about"_s}},
        {u"doc.on.doc.fill"_s, {u"edit-copy-symbolic"_s, u"edit-copy"_s}},
        {u"doc.on.clipboard.fill"_s, {u"edit-paste-symbolic"_s, u"edit-paste"_s}},
        {u"lock.open.fill"_s, {u"changes-allow-symbolic"_s, u"object-unlocked"_s, u"unlock"_s}},
        {u"arrow.clockwise.circle"_s, {u"view-refresh-symbolic"_s, u"view-refresh"_s}},
        {u"camera.on.rectangle.fill"_s, {u"camera-photo-symbolic"_s, u"camera-photo"_s}},
        {u"exclamationmark.triangle.fill"_s, {u"dialog-warning-symbolic"_s, u"dialog-warning"_s}},
        {u"envelope.open.fill"_s, {u"mail-read-symbolic"_s, u"mail-read"_s}},
        // The settings sidebar's tiles.
        {u"hand.thumbsup"_s, {u"dialog-ok-apply"_s, u"checkmark"_s}},
        {u"hand.thumbsdown"_s, {u"dialog-cancel"_s}},
        {u"list.star"_s, {u"bookmarks"_s}},
        {u"skew"_s, {u"transform-shear-left"_s}},
        {u"cloud"_s, {u"folder-cloud"_s, u"weather-overcast"_s}},
        {u"keyboard"_s, {u"input-keyboard"_s, u"preferences-desktop-keyboard"_s}},
        {u"square.and.arrow.down"_s, {u"document-import"_s}},
        {u"square.and.arrow.up"_s, {u"document-export"_s}},
        {u"book.and.wrench"_s, {u"help-contents"_s, u"help-browser"_s}},
        // The symbol picker's categories and common symbols. Breeze has no picture of many of these things,
        // so some stand in for their family (every vehicle on land is a car, every ball a game).
        {u"clock"_s, {u"clock"_s}},
        {u"folder"_s, {u"folder"_s}},
        {u"figure.run"_s, {u"games-config-options"_s}},
        {u"leaf"_s, {u"animal"_s}},
        {u"heart"_s, {u"love"_s}},
        {u"cart"_s, {u"amarok_cart_view"_s}},
        {u"gamecontroller"_s, {u"input-gaming"_s}},
        {u"display"_s, {u"video-display"_s}},
        {u"camera"_s, {u"camera-photo"_s}},
        {u"car"_s, {u"car"_s}},
        {u"bookmark.fill"_s, {u"bookmarks"_s}},
        {u"backpack.fill"_s, {u"folder-downloads"_s}},
        {u"folder.fill"_s, {u"folder-symbolic"_s, u"folder"_s}},
        {u"clipboard.fill"_s, {u"edit-paste"_s}},
        {u"tray.fill"_s, {u"mail-folder-inbox"_s}},
        {u"archivebox.fill"_s, {u"utilities-file-archiver"_s}},
        {u"doc.fill"_s, {u"text-x-generic"_s}},
        {u"book.fill"_s, {u"help-contents"_s}},
        {u"menucard.fill"_s, {u"view-pim-notes"_s}},
        {u"magazine.fill"_s, {u"message-news"_s}},
        {u"greetingcard.fill"_s, {u"mail-message"_s}},
        {u"paperclip"_s, {u"mail-attachment"_s}},
        {u"link"_s, {u"insert-link"_s}},
        {u"ruler.fill"_s, {u"kruler"_s}},
        {u"newspaper.fill"_s, {u"news-subscribe"_s}},
        {u"calendar"_s, {u"view-calendar"_s}},
        {u"doc"_s, {u"document-new"_s, u"text-x-generic"_s}},
        {u"textformat"_s, {u"format-text-bold"_s}},
        {u"text.word.spacing"_s, {u"text-field"_s, u"format-justify-fill"_s}},
        {u"text.justify"_s, {u"format-justify-fill"_s}},
        {u"text.alignleft"_s, {u"format-justify-left"_s}},
        {u"tag.fill"_s, {u"tag"_s}},
        {u"flashlight.on.fill"_s, {u"flashlight-on"_s}},
        {u"scissors"_s, {u"edit-cut"_s}},
        {u"dice.fill"_s, {u"roll"_s}},
        {u"pianokeys"_s, {u"audio-midi"_s}},
        {u"paintbrush.fill"_s, {u"draw-brush"_s}},
        {u"eyedropper.full"_s, {u"color-picker"_s}},
        {u"scroll.fill"_s, {u"view-pim-journal"_s}},
        {u"case.fill"_s, {u"view-financial-account-investment-security"_s}},
        {u"suitcase.fill"_s, {u"folder-documents-symbolic"_s, u"folder-documents"_s}},
        {u"lightbulb.fill"_s, {u"games-hint"_s}},
        {u"humidity.fill"_s, {u"raindrop"_s}},
        {u"balloon.fill"_s, {u"view-conversation-balloon"_s}},
        {u"frying.pan.fill"_s, {u"food"_s}},
        {u"sofa.fill"_s, {u"user-home"_s}},
        {u"chart.bar.fill"_s, {u"office-chart-bar"_s}},
        {u"chair.fill"_s, {u"preferences-desktop"_s}},
        {u"tent.fill"_s, {u"network-workgroup"_s}},
        {u"key.fill"_s, {u"primarykey_constraint"_s, u"dialog-password"_s}},
        {u"lock.fill"_s, {u"object-locked"_s}},
        {u"pin.fill"_s, {u"window-pin"_s}},
        {u"pin.slash.fill"_s, {u"window-unpin"_s}},
        {u"x.circle"_s, {u"edit-clear-symbolic"_s, u"edit-clear"_s}},
        {u"gear"_s, {u"configure"_s, u"preferences-system"_s}},
        {u"app"_s, {u"window"_s, u"application-x-executable"_s}},
        {u"line.3.horizontal.decrease.circle"_s, {u"view-filter"_s}},
        {u"crown.fill"_s, {u"rating"_s}},
        {u"tshirt.fill"_s, {u"preferences-desktop-theme"_s}},
        {u"clock.fill"_s, {u"clock"_s}},
        {u"hourglass"_s, {u"chronometer"_s}},
        {u"paintpalette"_s, {u"palette-symbolic"_s}},
        {u"checkmark.shield.fill"_s, {u"security-high"_s}},
        {u"sunglasses.fill"_s, {u"face-glasses"_s}},
        {u"shoe.fill"_s, {u"games-config-options"_s}},
        {u"wineglass.fill"_s, {u"wine"_s}},
        {u"mug.fill"_s, {u"food-cake"_s}},
        {u"person.fill"_s, {u"user-identity"_s}},
        {u"person.2.fill"_s, {u"system-users"_s}},
        {u"person.wave.2.fill"_s, {u"im-user-online"_s}},
        {u"person.line.dotted.person.fill"_s, {u"group"_s}},
        {u"figure.roll"_s, {u"preferences-desktop-accessibility"_s}},
        {u"baseball.fill"_s, {u"games-config-custom"_s}},
        {u"football.fill"_s, {u"games-config-board"_s}},
        {u"hockey.puck.fill"_s, {u"media-optical"_s}},
        {u"tennisball.fill"_s, {u"games-config-theme"_s}},
        {u"tennis.racket"_s, {u"games-config-tiles"_s}},
        {u"trophy.fill"_s, {u"games-highscores"_s}},
        {u"volleyball.fill"_s, {u"games-config-background"_s}},
        {u"mic.fill"_s, {u"audio-input-microphone"_s}},
        {u"message.fill"_s, {u"dialog-messages"_s}},
        {u"phone.fill"_s, {u"call-start"_s}},
        {u"video.fill"_s, {u"camera-video"_s}},
        {u"hand.wave.fill"_s, {u"hand"_s}},
        {u"skateboard.fill"_s, {u"games-solve"_s}},
        {u"skis.fill"_s, {u"weather-snow"_s}},
        {u"sun.min.fill"_s, {u"weather-clear"_s}},
        {u"sun.max.fill"_s, {u"weather-clear"_s}},
        {u"moon.fill"_s, {u"weather-clear-night"_s}},
        {u"cloud.fill"_s, {u"weather-clouds"_s}},
        {u"cloud.rain.fill"_s, {u"weather-showers"_s}},
        {u"cloud.snow.fill"_s, {u"weather-snow"_s}},
        {u"cloud.bolt.fill"_s, {u"weather-storm"_s}},
        {u"wind"_s, {u"weather-clear-wind"_s}},
        {u"hurricane"_s, {u"weather-many-clouds-wind"_s}},
        {u"thermometer.low"_s, {u"temperature-cold"_s}},
        {u"snowflake"_s, {u"weather-snow-scattered"_s}},
        {u"tornado"_s, {u"weather-clouds-wind"_s}},
        {u"globe.americas.fill"_s, {u"globe"_s}},
        {u"carrot.fill"_s, {u"food"_s}},
        {u"leaf.fill"_s, {u"animal"_s}},
        {u"fish.fill"_s, {u"cuttlefish"_s}},
        {u"dog.fill"_s, {u"animal"_s}},
        {u"cat.fill"_s, {u"animal"_s}},
        {u"tree.fill"_s, {u"view-list-tree"_s}},
        {u"list.clipboard.fill"_s, {u"view-task"_s}},
        {u"heart.fill"_s, {u"love"_s}},
        {u"lungs.fill"_s, {u"weather-clear-wind"_s}},
        {u"bandage.fill"_s, {u"tools-report-bug"_s}},
        {u"bed.double.fill"_s, {u"system-suspend"_s}},
        {u"facemask.fill"_s, {u"face-sick"_s}},
        {u"syringe.fill"_s, {u"tool-measure"_s}},
        {u"pill.fill"_s, {u"draw-ellipse"_s}},
        {u"cross.fill"_s, {u"cross-shape"_s}},
        {u"pills.fill"_s, {u"draw-circle"_s}},
        {u"staroflife.fill"_s, {u"draw-star"_s}},
        {u"ear.fill"_s, {u"audio-headphones"_s}},
        {u"waveform"_s, {u"audio-x-generic"_s}},
        {u"eye.fill"_s, {u"view-visible"_s}},
        {u"ivfluid.bag.fill"_s, {u"raindrop"_s}},
        {u"bag.fill"_s, {u"amarok_cart_view"_s}},
        {u"car.fill"_s, {u"car"_s}},
        {u"basket.fill"_s, {u"amarok_cart_add"_s}},
        {u"creditcard.fill"_s, {u"view-financial-account-credit-card"_s}},
        {u"giftcard.fill"_s, {u"view-financial-account-credit-card-closed"_s}},
        {u"dollarsign.circle.fill"_s, {u"format-currency"_s}},
        {u"bitcoinsign.square.fill"_s, {u"bitcoin128"_s}},
        {u"house.fill"_s, {u"go-home"_s}},
        {u"gamecontroller.fill"_s, {u"input-gaming"_s}},
        {u"playstation.logo"_s, {u"applications-games"_s}},
        {u"xbox.logo"_s, {u"applications-games"_s}},
        {u"flag.checkered"_s, {u"flag-black"_s}},
        {u"circle.grid.cross.fill"_s, {u"view-grid"_s}},
        {u"dpad.fill"_s, {u"input-gaming"_s}},
        {u"arcade.stick"_s, {u"input-gaming"_s}},
        {u"pedal.brake.fill"_s, {u"media-playback-stop"_s}},
        {u"keyboard.fill"_s, {u"input-keyboard"_s}},
        {u"scanner.fill"_s, {u"scanner"_s}},
        {u"airtag.fill"_s, {u"find-location"_s}},
        {u"printer.fill"_s, {u"printer"_s}},
        {u"pc"_s, {u"computer"_s}},
        {u"macpro.gen2.fill"_s, {u"computer"_s}},
        {u"macpro.gen1.fill"_s, {u"computer"_s}},
        {u"laptopcomputer"_s, {u"computer-laptop"_s}},
        {u"macmini.fill"_s, {u"computer"_s}},
        {u"macstudio.fill"_s, {u"computer"_s}},
        {u"ipod"_s, {u"multimedia-player"_s}},
        {u"iphone"_s, {u"smartphone"_s}},
        {u"ipad"_s, {u"tablet"_s}},
        {u"magicmouse.fill"_s, {u"input-mouse"_s}},
        {u"applewatch.case.inset.filled"_s, {u"chronometer"_s}},
        {u"airpods"_s, {u"audio-headphones"_s}},
        {u"airpodsmax"_s, {u"headphones"_s}},
        {u"earbuds.case.fill"_s, {u"audio-headphones"_s}},
        {u"hifispeaker.fill"_s, {u"speaker"_s}},
        {u"av.remote.fill"_s, {u"input-tvremote"_s}},
        {u"tv.fill"_s, {u"video-television"_s}},
        {u"play.tv.fill"_s, {u"video-television"_s}},
        {u"externaldrive.fill"_s, {u"drive-harddisk"_s}},
        {u"bolt.fill"_s, {u"preferences-desktop-thunderbolt"_s}},
        {u"camera.fill"_s, {u"camera-photo"_s}},
        {u"camera.macro"_s, {u"camera-ready"_s}},
        {u"photo.fill"_s, {u"photo"_s}},
        {u"square.2.layers.3d.top.filled"_s, {u"dialog-layers"_s}},
        {u"firewall.fill"_s, {u"preferences-security-firewall"_s}},
        {u"airplane"_s, {u"network-flightmode-on"_s}},
        {u"airplane.arrival"_s, {u"network-flightmode-off"_s}},
        {u"airplane.departure"_s, {u"network-flightmode-on"_s}},
        {u"bus.fill"_s, {u"car"_s}},
        {u"tram.fill"_s, {u"car"_s}},
        {u"sailboat.fill"_s, {u"flag"_s}},
        {u"scooter"_s, {u"car"_s}},
        {u"bicycle"_s, {u"car"_s}},
        {u"train.side.front.car"_s, {u"car"_s}},
        {u"cablecar.fill"_s, {u"car"_s}},
        {u"fuelpump.fill"_s, {u"battery-full-charging"_s}},
        {u"flag.2.crossed.fill"_s, {u"flag-red"_s}},
        {u"flag.fill"_s, {u"flag"_s}},
        {u"star.fill"_s, {u"starred-symbolic"_s}},
        {u"diamond.fill"_s, {u"kdiamond"_s}},
        {u"suit.spade.fill"_s, {u"games-config-custom"_s}},
        {u"suit.club.fill"_s, {u"games-config-board"_s}},
        {u"hand.thumbsup.fill"_s, {u"approved"_s}},
        {u"phone.down.fill"_s, {u"call-stop"_s}},
        {u"burst.fill"_s, {u"flower-shape"_s}},
        {u"cylinder.fill"_s, {u"server-database"_s}},
        {u"comb.fill"_s, {u"view-grid"_s}},
        {u"mustache.fill"_s, {u"face-smile"_s}},
        {u"rhombus.fill"_s, {u"draw-polygon"_s}},
        {u"shield.fill"_s, {u"security-medium"_s}},
        {u"flame.fill"_s, {u"flameshot-tray"_s}},
        {u"circle.fill"_s, {u"draw-circle"_s}},
        {u"rectangle.fill"_s, {u"draw-rectangle"_s}},
        {u"square.fill"_s, {u"rectangle-shape"_s}},
        {u"graduationcap.fill"_s, {u"applications-education"_s}},
        {u"trash.fill"_s, {u"user-trash"_s}},
        {u"paperplane.fill"_s, {u"document-send"_s}},
        {u"applescript.fill"_s, {u"text-x-script"_s}},
        {u"drop.fill"_s, {u"raindrop"_s}},
        {u"hammer.fill"_s, {u"tools"_s}},
        {u"map.fill"_s, {u"map-flat"_s}},
        {u"books.vertical.fill"_s, {u"bookmarks-organize"_s}},
        {u"wallet.pass.fill"_s, {u"wallet-closed"_s}},
        {u"paintbrush.pointed.fill"_s, {u"draw-freehand"_s}},
        {u"list.bullet"_s, {u"format-list-unordered"_s}},
        // The collection strip, the collections pane and the collection editor.
        {u"ellipsis"_s, {u"view-more-horizontal-symbolic"_s, u"overflow-menu"_s}},
        {u"plus"_s, {u"list-add-symbolic"_s, u"list-add"_s}},
        {u"pencil"_s, {u"document-edit-symbolic"_s, u"document-edit"_s}},
        // The clip menu.
        {u"doc.on.clipboard"_s, {u"edit-paste-symbolic"_s, u"edit-paste"_s}},
        {u"bookmark"_s, {u"bookmark-new"_s, u"bookmarks"_s}},
        {u"text.book.closed"_s, {u"documentinfo"_s, u"help-about"_s}},
        {u"lock.open"_s, {u"object-unlocked"_s, u"changes-allow"_s}},
        {u"arrow.up.to.line"_s, {u"go-top"_s}},
        {u"arrow.up"_s, {u"go-up"_s}},
        {u"arrow.down"_s, {u"go-down"_s}},
        {u"staroflife"_s, {u"edit-undo"_s}},
        {u"envelope.open"_s, {u"document-open"_s}},
        {u"globe"_s, {u"globe"_s, u"applications-internet"_s}},
        {u"checkmark"_s, {u"dialog-ok-apply-symbolic"_s, u"dialog-ok-apply"_s, u"checkmark"_s}},
        // The sync status sections.
        {u"person.icloud"_s, {u"folder-cloud"_s, u"user-identity"_s}},
        {u"link.icloud"_s, {u"folder-sync"_s, u"state-sync"_s}},
        {u"icloud.and.arrow.down"_s, {u"cloud-download"_s}},
        {u"icloud.and.arrow.up"_s, {u"cloud-upload"_s}},
        {u"xmark.icloud"_s, {u"state-error"_s, u"emblem-error"_s}},
        {u"arrow.clockwise.icloud"_s, {u"state-sync"_s, u"view-refresh"_s}},
        {u"bolt.horizontal.icloud"_s, {u"state-offline"_s, u"network-offline"_s}},
        {u"lock.icloud"_s, {u"object-locked"_s}},
        {u"exclamationmark.icloud"_s, {u"state-warning"_s, u"dialog-warning"_s}},
        {u"icloud"_s, {u"state-ok"_s, u"folder-cloud"_s}},
        {u"icloud.slash"_s, {u"state-offline"_s}},
        {u"circle"_s, {u"draw-circle"_s}},
        // Collection icons that no entry above covers. Breeze pictures few of these things, so some stand in
        // for their family as above.
        {u"building.columns.fill"_s, {u"view-bank"_s}},
        {u"building.fill"_s, {u"view-bank"_s}},
        {u"calendar.badge.plus"_s, {u"appointment-new"_s, u"view-calendar"_s}},
        {u"cart.fill"_s, {u"amarok_cart_view"_s}},
        {u"checkmark.circle.fill"_s, {u"dialog-ok-apply"_s, u"checkmark"_s}},
        {u"cube.fill"_s, {u"package"_s, u"package-x-generic"_s}},
        {u"cup.and.saucer.fill"_s, {u"food"_s}},
        {u"gift.fill"_s, {u"package-x-generic"_s}},
        {u"guitars.fill"_s, {u"folder-music-symbolic"_s, u"folder-music"_s, u"audio-x-generic"_s}},
        {u"music.note"_s, {u"folder-music"_s, u"audio-x-generic"_s}},
        {u"hand.raised.fill"_s, {u"hand"_s}},
        {u"hand.raised"_s, {u"hand"_s}},
        {u"hand.point.up.fill"_s, {u"pointer"_s}},
        {u"pawprint.fill"_s, {u"animal"_s}},
        {u"pawprint"_s, {u"animal"_s}},
        {u"bird.fill"_s, {u"animal"_s}},
        {u"bird"_s, {u"animal"_s}},
        {u"ant"_s, {u"animal"_s}},
        {u"lifepreserver.fill"_s, {u"help-browser"_s}},
        {u"message.circle.fill"_s, {u"dialog-messages"_s}},
        {u"rosette"_s, {u"games-highscores"_s}},
        {u"medal.fill"_s, {u"games-highscores"_s}},
        {u"signpost.left.fill"_s, {u"go-jump"_s, u"flag"_s}},
        {u"signpost.left"_s, {u"go-jump"_s, u"flag"_s}},
        {u"simcard.fill"_s, {u"media-flash"_s, u"phone"_s}},
        {u"sparkles"_s, {u"draw-star"_s}},
        {u"train.side.rear.car"_s, {u"car"_s}},
        {u"tram"_s, {u"car"_s}},
        {u"umbrella.fill"_s, {u"weather-showers"_s}},
        {u"wifi"_s, {u"network-wireless"_s}},
        {u"wrench.and.screwdriver.fill"_s, {u"tools"_s}},
        {u"wrench.and.screwdriver"_s, {u"tools"_s}},
        {u"hammer"_s, {u"tools"_s}},
        {u"xmark.circle.fill"_s, {u"dialog-close"_s}},
        {u"bell.fill"_s, {u"preferences-desktop-notification-bell"_s, u"notifications"_s}},
        {u"envelope.fill"_s, {u"mail-unread"_s, u"mail-message"_s}},
        {u"eraser.line.dashed.fill"_s, {u"draw-eraser"_s}},
        {u"eraser"_s, {u"draw-eraser"_s}},
        {u"face.smiling.inverse"_s, {u"face-smile-big"_s, u"face-smile"_s}},
        {u"apple.logo"_s, {u"food"_s}},
        {u"link.circle.fill"_s, {u"insert-link"_s}},
        {u"atom"_s, {u"atom"_s, u"applications-science"_s}},
        {u"checkerboard.rectangle"_s, {u"view-grid"_s}},
        {u"waveform.path.ecg"_s, {u"office-chart-line"_s}},
        {u"scope"_s, {u"crosshairs"_s}},
        {u"triangle.fill"_s, {u"draw-triangle"_s}},
        {u"figure.walk"_s, {u"games-config-options"_s}},
    };
    return names;
}

/// The number of a "N.circle" symbol, or -1.
int circledNumber(QStringView symbol)
{
    // The ending alone does not decide: `info.circle` and `x.circle` pass this test too and are
    // turned away below, so they reach the table.
    if (!symbol.endsWith(u".circle"))
        return -1;
    bool ok = false;
    // The 7 is the length of `.circle`. `12.circle` leaves `12` and gives 12; `info.circle` leaves
    // `info`, which is no number, and gives -1. A bare `.circle` leaves an empty text and fails
    // the same way. Negative numbers are refused, as -1 is the sign for no number and callers test
    // for >= 0.
    const int number = symbol.chopped(7).toInt(&ok);
    return ok && number >= 0 ? number : -1;
}

// Draws with the painter as it is handed over and leaves its pen, brush and font changed, so the
// caller should not rely on them afterwards.
void drawCircledNumber(QPainter& painter, int number, QRectF bounds, const QColor& color)
{
    // The ring grows with the picture but is at least 1 thick: a width of 28 gives 2, a width of
    // 12 stays at 1.
    const qreal line = std::max<qreal>(1.0, bounds.width() / 14);
    painter.setPen(QPen(color, line));
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the outline, so the ellipse is drawn in by
    // half a line to keep the ring from being cut at the edge.
    painter.drawEllipse(bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    QFont font = painter.font();
    // Numbers of two digits or more get a smaller font to fit inside the ring. At a height of 32 a
    // 7 is drawn at 17 pixels (17.6 cut down) and a 12 at 13 (13.44 cut down). Three digits get no
    // further reduction.
    font.setPixelSize(static_cast<int>(bounds.height() * (number >= 10 ? 0.42 : 0.55)));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(bounds, Qt::AlignCenter, QString::number(number));
}

// The last resort of `icon`, reached when the theme has none of a symbol's names or the table does
// not know the symbol. Three symbols have a picture of their own; the others share the file icon.
QStyle::StandardPixmap standardFallback(QStringView symbol)
{
    if (symbol == u"trash")
        return QStyle::SP_TrashIcon;
    if (symbol == u"arrow.up.arrow.down")
        return QStyle::SP_BrowserReload;
    if (symbol == u"xmark")
        return QStyle::SP_DialogCloseButton;
    return QStyle::SP_FileIcon;
}

/// An icon made when it is first drawn or measured: a theme look-up reads the theme's index and caches, and a
/// style icon decodes a stack of pictures, while a menu that has not been opened needs none of them.
class DeferredIconEngine final : public QIconEngine
{
public:
    // Just stores the function, so building many icons for a menu costs no theme search. The
    // function runs at the first call that needs the icon.
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The icon is centred in the rectangle and keeps its own proportions, as `QIcon::paint`
        // does not stretch it.
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    /// `size` comes in device pixels; the icon's own pixmap call takes logical ones and scales them again.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // For 64 device pixels at a scale of 2 the icon is asked for 32 logical ones, which it
        // multiplies back to 64. Without the division it would be asked for 128.
        return made().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        // An addition needs an icon to go to, so it triggers the search as well. It lands in this
        // engine's icon and does not change the function, so a copy that has not made its icon yet
        // will lack it.
        made().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        made().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    // Even asking for the name or for emptiness runs the search, because the answer depends on
    // which theme name is found. Code that wants to keep an icon deferred must not ask for either.
    QString iconName() override { return made().name(); }
    bool isNull() override { return made().isNull(); }
    // Being const, this cannot make the icon; a fixed text is enough to tell the kind of engine.
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // The copy takes the function and, if there is one, the finished icon. A copy taken before the
    // first use runs the search for itself. The caller owns the new engine.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // The single way to the icon for the methods above. The search runs once per engine and its
    // choice is kept, including whether the recolouring engine was picked, so a theme changed
    // later does not start a new search in an engine that has already made its icon.
    QIcon& made()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    // Kept after its use, since the engine does not need it again but stays copyable with it. It
    // must hold everything it needs by value, because it can run long after the icon was asked
    // for.
    std::function<QIcon()> m_make;
    // Empty means not made yet. A null `QIcon` could not serve as that sign: a search may end in
    // one, and it would then be repeated at each call.
    std::optional<QIcon> m_icon;
};

/// A theme's symbolic icon, drawn in the palette's text colour as its theme means it to be: the files come in a
/// pale grey (1.6:1 on a light window) for the desktop to recolour, which Qt does not do.
class SymbolicIconEngine final : public QIconEngine
{
public:
    explicit SymbolicIconEngine(QIcon source) : m_source(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, the pixmap in device pixels. A 16 by 16 rectangle on
        // a device with ratio 2 asks for 32 by 32 pixels at scale 2, which keeps the picture
        // sharp. A painter without a device counts as ratio 1.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = scaledPixmap(rect.size() * scale, mode, state, scale);
        // Drawing into the rectangle scales the pixmap to fill it, so a source that delivers a
        // smaller picture is enlarged here. A null pixmap draws nothing.
        painter->drawPixmap(rect, drawn);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Recolouring does not change any measure, so the source's own answer holds.
        return m_source.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // With a scale of 1 device and logical pixels are the same, so both ways of asking share
        // one recolouring.
        return scaledPixmap(size, mode, state, 1.0);
    }
    /// `size` comes in device pixels, as for the deferred engine.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The source is asked for its normal picture whatever the mode is. The mode takes effect
        // through the ink below; passing it on as well could let the style alter the picture
        // before it is recoloured.
        QPixmap pixmap = m_source.pixmap(size / scale, scale, QIcon::Normal, state);
        // Nothing was delivered, so there are no pixels to recolour; the null pixmap goes back for
        // the caller to notice.
        if (pixmap.isNull())
            return pixmap;
        // Read at each call and not stored, so an icon drawn again after a switch between light
        // and dark comes out in the new text colour.
        const QPalette palette = QApplication::palette();
        // Active has no colour of its own here and is drawn like normal, in the window's text
        // colour.
        const QColor ink = mode == QIcon::Disabled   ? palette.color(QPalette::Disabled, QPalette::WindowText)
                           : mode == QIcon::Selected ? palette.color(QPalette::HighlightedText)
                                                     : palette.color(QPalette::WindowText);
        // Only the neutral parts take the ink: a theme marks some parts in an accent colour of its own (the red
        // of a close or error mark), which the desktop leaves as it is.
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // The format above matters to this loop. It has 32 bits per pixel, which makes the cast to
        // `QRgb` valid, and its channels are not multiplied by alpha. In a multiplied format a
        // pure red with alpha 20 would read as about (20, 0, 0), a spread of 20, and would pass
        // for grey.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = line[x];
                // The braces pick the form of `std::minmax` that returns values. The form with two
                // arguments returns references, which would dangle after this statement for
                // temporaries like these.
                const auto [low, high] = std::minmax({qRed(pixel), qGreen(pixel), qBlue(pixel)});
                // A pixel of (120, 128, 130) has a spread of 10 and takes the ink; (218, 68, 83)
                // has 150 and keeps its colour. A spread of exactly 24 still counts as grey. The
                // pixel's own alpha is kept, so smooth edges stay smooth, while an alpha in the
                // ink itself is ignored. Fully transparent pixels are skipped, as they show no
                // colour.
                if (qAlpha(pixel) != 0 && high - low <= neutralSpread)
                    line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(pixel));
            }
        }
        return QPixmap::fromImage(std::move(image));
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_source.availableSizes(mode, state);
    }
    // The theme's name comes through unchanged, so a recoloured icon still reports which theme
    // entry it was made from.
    QString iconName() override { return m_source.name(); }
    bool isNull() override { return m_source.isNull(); }
    QString key() const override { return QStringLiteral("SymbolicIconEngine"); }
    // The copy shares the source picture and holds no recoloured one, so it follows the palette
    // just like the original.
    QIconEngine* clone() const override { return new SymbolicIconEngine(*this); }

private:
    /// How far apart a pixel's channels may lie for it to count as grey; an edge's blending moves them a little.
    static constexpr int neutralSpread = 24;

    // The picture as the theme delivers it. It is not overwritten by the recolouring, which works
    // on a fresh image at each call; otherwise a second palette would find the first one's ink in
    // place of the greys.
    QIcon m_source;
};

/// Breeze, light or dark by the palette, stands behind whatever theme the desktop has, so a bare desktop still
/// finds every name of the table. Its pictures are not recoloured, hence the dark variant on a dark palette.
/// A platform that names no theme and no folders (the offscreen one) gets the XDG icon folders and Breeze itself.
void useFallbackTheme()
{
    // Evaluated at each call, so the choice follows a palette that has changed since the last
    // search. The rest of the function brings the global icon settings in line with this name.
    const QString name = Color::isDark(QGuiApplication::palette()) ? u"breeze-dark"_s : u"breeze"_s;
    // The test keeps the usual call, where nothing has changed, from resetting the search folders
    // and with them what the loader has already found.
    if (QIcon::fallbackThemeName() != name) {
        QIcon::setFallbackThemeName(name);
        // The loader keeps what it found under the old name until its folders are set again.
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths());
    }
    const QStringList folders = QIcon::themeSearchPaths();
    // Paths that begin with a colon lie in the program's resources and do not count, nor do
    // folders that do not exist. One real folder is enough to leave the list alone. The list that
    // is found otherwise replaces the old one as a whole, resource paths included.
    if (std::none_of(folders.begin(), folders.end(),
                     [](const QString& folder) { return !folder.startsWith(u':') && QDir(folder).exists(); })) {
        QIcon::setThemeSearchPaths(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"icons"_s,
                                                             QStandardPaths::LocateDirectory));
    }
    // A theme named here follows the palette like the fallback; a desktop's own theme is left alone.
    static QString namedHere;
    // There are two cases for setting the theme. With no theme named, this one is used and
    // remembered. If `breeze` was set here on a light palette and the palette turns dark, the
    // current name still equals `namedHere` but no longer `name`, so `breeze-dark` takes over. A
    // desktop theme of another name matches neither case and stays.
    if (QIcon::themeName().isEmpty() || (QIcon::themeName() == namedHere && namedHere != name)) {
        QIcon::setThemeName(name);
        namedHere = name;
    }
}

} // namespace

// Brings the setting up to date first, so the answer fits the current palette even when no icon
// has been asked for before. The call therefore changes global icon settings and is not a mere
// getter.
QString fallbackThemeName()
{
    useFallbackTheme();
    return QIcon::fallbackThemeName();
}

bool isAvailable(QStringView symbol)
{
    if (circledNumber(symbol) >= 0)
        return true;
    // Must come before the look-ups, which would otherwise miss names that are found in the
    // fallback theme alone. Numbers have returned already, as they need no theme.
    useFallbackTheme();
    const QStringList names = themeNames(symbol);
    return std::any_of(names.begin(), names.end(), [](const QString& name) { return QIcon::hasThemeIcon(name); });
}

// A symbol the table does not know gives an empty list, which `isAvailable` reads as false and
// `icon` as a reason to go to the style icon. The match is exact, including case and the `.fill`
// ending, so `trash` and `trash.fill` are separate entries.
QStringList themeNames(QStringView symbol)
{
    return table().value(symbol.toString());
}

QIcon icon(QStringView symbol)
{
    // Numbers are painted right away, not deferred, in the text colour of this moment. Such an
    // icon keeps that colour after a palette change and has to be asked for again.
    if (circledNumber(symbol) >= 0) {
        QIcon drawn;
        // This call does not lead back here: for a number `image` returns before it reaches its
        // own call of `icon`. Four sizes are supplied so that the common ones need no scaling,
        // which would blur the thin ring.
        for (const int size : {16, 24, 32, 48})
            drawn.addPixmap(image(symbol, size, QApplication::palette().color(QPalette::WindowText)));
        return drawn;
    }
    // The symbol is copied into a string of its own, because the function runs later, when the
    // text behind the view may be gone. The icon takes ownership of the engine.
    return QIcon(new DeferredIconEngine([symbol = symbol.toString()] {
        // Set up inside the function, so the palette and theme at the first use count, not those
        // at the time the icon was created.
        useFallbackTheme();
        for (const QString& name : themeNames(symbol)) {
            if (QIcon::hasThemeIcon(name)) {
                // Symbolic pictures go through the recolouring engine; the others keep the theme's
                // colours. For `lock.open.fill` a theme with `changes-allow-symbolic` gives a
                // recoloured icon, and one that has just `object-unlocked` gives that picture as
                // it is.
                if (name.endsWith(u"-symbolic"))
                    return QIcon(new SymbolicIconEngine(QIcon::fromTheme(name)));
                return QIcon::fromTheme(name);
            }
        }
        return QApplication::style()->standardIcon(standardFallback(symbol));
    }));
}

// `size` is in logical pixels and the pixmap gets the device's: 16 at a ratio of 1.5 makes 24 by
// 24 pixels. With the ratio set before the painter starts, everything below is drawn in logical
// units.
QPixmap image(QStringView symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents. It has to start transparent, since the colouring at the
    // end goes by what is already opaque.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, size, size);
    // Numbers are drawn in the wanted colour straight away and skip the flooding below. This early
    // return also ends the mutual calls between `icon` and `image`.
    if (const int number = circledNumber(symbol); number >= 0) {
        drawCircledNumber(painter, number, bounds, color);
        return pixmap;
    }
    // Theme icons come in their own colours; paint the colour over the opaque parts only.
    painter.drawPixmap(bounds.toRect(), icon(symbol).pixmap(QSize(size, size), devicePixelRatio));
    // This mode keeps the alpha that is already there: empty pixels stay empty, and an edge pixel
    // with alpha 128 keeps 128 and changes its colour. Unlike the recolouring engine it covers
    // accent colours as well, so the whole picture ends up in one colour. If `color` is itself
    // translucent, the icon's own colours show through.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(bounds, color);
    return pixmap;
}

} // namespace Toolcrate::Symbol
