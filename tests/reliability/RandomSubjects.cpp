/*
 * Makes random edits to a Subject's face and manner selections and builds random partner names.
 * Every choice is drawn from the caller's generator, so the same seed replays the same edits and
 * names.
 */
#include "RandomSubjects.h"

#include "FeatureCatalog.h"

#include <QStringList>

void ChooseRandomly(Subject& subject, QRandomGenerator& rng, int changes)
{
    for (int i = 0; i < changes; ++i) {
        // About one change in three toggles a manner option. The others set or clear a face topic.
        if (rng.bounded(3) == 0) {
            // bounded(n) yields 0 to n-1, so the added 1 gives the 1-based range 1 to n that
            // topics and options use.
            const int topic = 1 + int(rng.bounded(quint32(FeatureCatalog::mannerTopicCount())));
            subject.manner.toggle(topic, 1 + int(rng.bounded(quint32(FeatureCatalog::mannerOptionCount(topic)))));
            continue;
        }
        const int region = 1 + int(rng.bounded(quint32(FeatureCatalog::regionCount())));
        const int topic = 1 + int(rng.bounded(quint32(FeatureCatalog::topicCount(region))));
        // bounded(n + 1) yields 0 to n, and 0 clears the topic. With three options, clearing and
        // each option each have a chance of one in four.
        const int option = int(rng.bounded(quint32(FeatureCatalog::optionCount(region, topic) + 1)));
        if (option == 0)
            subject.face.clearTopic(region, topic);
        else
            subject.face.choose(region, topic, option);
    }
}

QString RandomName(QRandomGenerator& rng)
{
    static const QStringList family = {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                                       QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨")};
    // The family entry and a number from 0 to 999 are joined with no separator.
    return family[int(rng.bounded(quint32(family.size())))] + QString::number(rng.bounded(1000));
}
