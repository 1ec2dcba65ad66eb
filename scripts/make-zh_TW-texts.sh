#!/usr/bin/env bash
# Makes the Traditional Chinese (Taiwan) interpretation texts and user guide from the Simplified ones:
# OpenCC's phrase-level conversion for Taiwan (s2twp), then the committed corrections tables, applied in
# order as literal replacements. The output is committed; rerunning this script on an unchanged source
# reproduces it byte for byte, so a change to the Simplified texts is carried over by running it again.
#
#   src/res/texts/*.txt               -> src/res/texts/zh_TW/*.txt    (src/res/translations/zh_TW-texts-corrections.tsv)
#   src/res/help/corvala20.html       -> src/res/help/corvala20_zh_TW.html (src/res/translations/zh_TW-guide-corrections.tsv)
#
# A corrections table has one correction a line, "wrong<TAB>right"; blank lines and lines starting with
# '#' are notes. A correction that no longer matches anything is reported, since the source has moved on.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
texts=$root/src/res/texts
help=$root/src/res/help

command -v opencc >/dev/null || {
    echo "opencc is missing (Debian package opencc)" >&2
    exit 1
}

# apply_corrections <table> <file>...: rewrites the files in place. Works on bytes: a UTF-8 sequence never
# matches inside another character, so a literal byte replacement is a character replacement.
apply_corrections() {
    local table=$1
    shift
    perl -e '
        use strict;
        use warnings;
        my $table = shift @ARGV;
        open(my $t, "<:raw", $table) or die "$table: $!\n";
        my @pairs;
        while (my $line = <$t>) {
            $line =~ s/\r?\n\z//;
            next if $line eq "" || $line =~ /^#/;
            my @f = split(/\t/, $line, -1);
            die "$table:$.: expected wrong<TAB>right\n" unless @f == 2 && $f[0] ne "";
            push @pairs, [@f, $.];
        }
        my %content;
        for my $file (@ARGV) {
            open(my $in, "<:raw", $file) or die "$file: $!\n";
            local $/;
            $content{$file} = <$in>;
        }
        for my $p (@pairs) {
            my ($wrong, $right, $lineno) = @$p;
            my $hits = 0;
            for my $file (@ARGV) {
                $hits += ($content{$file} =~ s/\Q$wrong\E/$right/g);
            }
            print STDERR "$table:$lineno: no longer matches: $wrong\n" unless $hits;
        }
        for my $file (@ARGV) {
            open(my $out, ">:raw", $file) or die "$file: $!\n";
            print $out $content{$file};
            close($out) or die "$file: $!\n";
        }
    ' "$table" "$@"
}

convert() {
    opencc -c s2twp.json -i "$1" -o "$2"
}

# Interpretation texts.
mkdir -p "$texts/zh_TW"
outputs=()
for src in "$texts"/*.txt; do
    out=$texts/zh_TW/$(basename "$src")
    convert "$src" "$out"
    outputs+=("$out")
done
# A text file removed from the Simplified source leaves no Traditional copy behind.
for out in "$texts"/zh_TW/*.txt; do
    [ -e "$texts/$(basename "$out")" ] || rm -- "$out"
done
apply_corrections "$root/src/res/translations/zh_TW-texts-corrections.tsv" "${outputs[@]}"

# User guide.
guide=$help/corvala20_zh_TW.html
convert "$help/corvala20.html" "$guide"
apply_corrections "$root/src/res/translations/zh_TW-guide-corrections.tsv" "$guide"
sed -i -E '0,/<html[^>]*>/s/(<html[^>]*[[:space:]]lang=")[^"]*"/\1zh-Hant-TW"/' "$guide"

# Only text may change in the guide: every tag stays as it was, with its file names, anchors and classes;
# only the words a reader sees (alt and title values), the language tag and the pictures' folder (the
# Traditional windows have pictures of their own) are converted.
tags() {
    perl -0777 -ne 'while (/<[^>]*>/g) { my $t = $&; $t =~ s/\b(alt|title|lang)="[^"]*"/$1=""/g;
        $t =~ s{src="help-images/zh_TW/}{src="help-images/}; print "$t\n" }' "$1"
}
if ! diff <(tags "$help/corvala20.html") <(tags "$guide") >&2; then
    echo "$guide: its markup differs from the Simplified guide's" >&2
    exit 1
fi
