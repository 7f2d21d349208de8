<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Sayings</name>
    <message>
        <source>Когда мудрость войдет в сердце твое, и знание будет приятно душе твоей,  тогда рассудительность будет оберегать тебя, разум будет охранять тебя,  дабы спасти тебя от пути злого</source>
        <extracomment>The sayings are quoted from the Russian Bible; each keeps its sense and its solemn tone. The double spaces here are slips, not to be copied.</extracomment>
        <translation>When wisdom enters your heart, and knowledge is pleasant to your soul, then discretion will watch over you, understanding will guard you, to save you from the way of evil</translation>
    </message>
    <message>
        <source>Мудр ли и разумен кто из вас, докажи это на самом деле добрым поведением с мудрою кротостью. Но если в вашем сердце вы имеете горькую зависть и сварливость, то не хвалитесь и не лгите на истину.</source>
        <translation>If any of you is wise and understanding, let him prove it in deed, by good conduct with the meekness of wisdom. But if you have bitter envy and contention in your hearts, do not boast and do not lie against the truth.</translation>
    </message>
    <message>
        <source>Мудрость, сходящая свыше, во-первых, чиста, потом мирна, скромна, послушлива, полна милосердия и добрых плодов, беспристрастна и нелицемерна.</source>
        <translation>The wisdom that comes down from above is first of all pure, then peaceable, gentle, willing to yield, full of mercy and good fruits, impartial and without hypocrisy.</translation>
    </message>
    <message>
        <source>Мудрость разумного – знание пути своего, глупость же безрассудных – заблуждение.</source>
        <translatorcomment>заблуждение is both an error and a wandering from the way; &quot;go astray&quot; keeps both, and the way.</translatorcomment>
        <translation>The wisdom of the prudent is to know his own way, but the folly of the senseless is to go astray.</translation>
    </message>
    <message>
        <source>И увидел я, что преимущество мудрости перед глупостью такое же, как преимущество света перед тьмою</source>
        <translation>And I saw that wisdom excels folly as far as light excels darkness</translation>
    </message>
    <message>
        <source>Мудрый сердцем принимает заповеди, а глупый устами преткнётся.</source>
        <translatorcomment>глупый устами, &quot;foolish of lips&quot;, said plainly.</translatorcomment>
        <translation>The wise in heart will receive commandments, but a babbling fool will stumble.</translation>
    </message>
    <message>
        <source>Если кто желает большой опытности, мудрость знает давнопрошедшее и угадывает будущее, знает тонкости слов и разрешение загадок, предузнает знамения и чудеса и последствия лет и времен.</source>
        <translatorcomment>The Russian chimes знает, предузнает, знамения (knows, foreknows, signs); English cannot, so the sense is given plainly.</translatorcomment>
        <translation>If anyone longs for great experience, wisdom knows the things of old and divines the things to come; she knows the subtleties of words and the answers to riddles, and foresees signs and wonders and what the years and the times will bring.</translation>
    </message>
    <message>
        <source>Презирающий мудрость и наставление несчастен, и надежда их суетна, и труды бесплодны, и дела их непотребны.</source>
        <translatorcomment>The Russian turns from &quot;he&quot; to &quot;their&quot; mid-sentence, as its source does; kept.</translatorcomment>
        <translation>Whoever despises wisdom and instruction is wretched: vain is their hope, fruitless their labours and worthless their works.</translation>
    </message>
    <message>
        <source>Приобретай мудрость, приобретай разум; не забывай этого, и не уклоняйся от слов уст моих. Не оставляй её, и она будет охранять тебя; люби её, и она будет оберегать тебя. Главное – мудрость: приобретай мудрость, и всем имением твоим приобретай разум.</source>
        <translatorcomment>приобретай (acquire) is repeated four times; &quot;get&quot; carries the repetition.</translatorcomment>
        <translation>Get wisdom, get understanding; do not forget it, and do not turn away from the words of my mouth. Do not forsake her, and she will keep you; love her, and she will guard you. Wisdom is the principal thing: get wisdom, and though it cost all you have, get understanding.</translation>
    </message>
    <message>
        <source>Мудрость лучше жемчуга, и ничто из желаемого не сравнится с нею.</source>
        <translatorcomment>Pearls, as the Russian has it; English Bibles often say rubies.</translatorcomment>
        <translation>Wisdom is better than pearls, and nothing you desire can compare with her.</translation>
    </message>
    <message>
        <source>Придёт гордость, придёт и посрамление; но со смиренными – мудрость.</source>
        <translation>When pride comes, then comes disgrace; but with the humble is wisdom.</translation>
    </message>
    <message>
        <source>Человек, любящий мудрость, радует отца своего; а кто знается с блудницами, тот расточает имение.</source>
        <translation>A man who loves wisdom makes his father glad; but he who keeps company with harlots squanders his wealth.</translation>
    </message>
    <message>
        <source>Мудрость человека просветляет лице его, и суровость лица его изменяется.</source>
        <translatorcomment>лице is the old form of лицо (face); &quot;countenance&quot; gives the old tone once, &quot;face&quot; the plain word after it.</translatorcomment>
        <translation>A man&apos;s wisdom lights up his countenance, and the sternness of his face is changed.</translation>
    </message>
    <message>
        <source>Когда мудрость войдет в сердце твоё, и знание будет приятно душе твоей, тогда рассудительность будет оберегать тебя, разум будет охранять тебя</source>
        <extracomment>The shorter telling of saying 0, without its last clause: worded alike.</extracomment>
        <translatorcomment>The shorter telling of saying 0, worded alike. The Russian spells твоё here and твое there; English has nothing to show it.</translatorcomment>
        <translation>When wisdom enters your heart, and knowledge is pleasant to your soul, then discretion will watch over you, understanding will guard you</translation>
    </message>
    <message>
        <source>Послушает мудрый – и умножит познания, и разумный найдет мудрые советы; чтобы разуметь притчу и замысловатую речь, слова мудрецов и загадки их.</source>
        <translation>A wise man will hear and increase in learning, and a man of understanding will find wise counsel, to understand a parable and a subtle saying, the words of the wise and their riddles.</translation>
    </message>
    <message>
        <source>Внимай мудрости, и приклони ухо твоё к разуму, чтобы соблюсти рассудительность и чтобы уста твои сохранили знание.</source>
        <translation>Attend to wisdom, and incline your ear to understanding, that you may keep discretion and your lips may preserve knowledge.</translation>
    </message>
    <message>
        <source>Лучше знание, нежели отборное золото; потому что мудрость лучше жемчуга, и ничто из желаемого не сравнится с нею.</source>
        <translatorcomment>The second half repeats saying 9 word for word, and so does the English.</translatorcomment>
        <translation>Knowledge is better than choice gold; for wisdom is better than pearls, and nothing you desire can compare with her.</translation>
    </message>
    <message>
        <source>Дай наставление мудрому, и он будет ещё мудрее; научи правдивого, и он приумножит знание.</source>
        <translation>Give instruction to a wise man, and he will be wiser still; teach a righteous man, and he will increase in knowledge.</translation>
    </message>
    <message>
        <source>Мудрые сберегают знание, но уста глупого – близкая погибель.</source>
        <translation>The wise store up knowledge, but the mouth of a fool is ruin near at hand.</translation>
    </message>
    <message>
        <source>Уста мудрых распространяют знание</source>
        <translation>The lips of the wise spread knowledge</translation>
    </message>
    <message>
        <source>Сердце мудрого делает язык его мудрым и умножает знание в устах его.</source>
        <translatorcomment>язык is both tongue and language; &quot;tongue&quot; keeps both in English too.</translatorcomment>
        <translation>The heart of the wise makes his tongue wise and adds knowledge to his lips.</translation>
    </message>
    <message>
        <source>Сердце разумного приобретает знание, и ухо мудрых ищет знания.</source>
        <translation>The heart of the prudent acquires knowledge, and the ear of the wise seeks knowledge.</translation>
    </message>
    <message>
        <source>И не есть мудрость знание худого.</source>
        <translatorcomment>&quot;не есть&quot; is bookish, old Russian; its archaic word order cannot carry over, so the sense is said plainly.</translatorcomment>
        <translation>Nor is the knowledge of evil wisdom.</translation>
    </message>
    <message>
        <source>Знание мудрого увеличивается подобно наводнению, и совет его,- как источник жизни.</source>
        <translatorcomment>The Russian comma-and-hyphen &quot;,-&quot; is an old typewriter dash; English uses no dash here.</translatorcomment>
        <translation>The knowledge of a wise man grows like a flood, and his counsel is like a fountain of life.</translation>
    </message>
    <message>
        <source>Познал я, что нет для них ничего лучшего, как веселиться и делать доброе в жизни своей.</source>
        <translation>I came to know that there is nothing better for them than to rejoice and to do good in their lives.</translation>
    </message>
    <message>
        <source>Ищите добра, а не зла, чтобы вам остаться в живых</source>
        <translation>Seek good, and not evil, that you may live</translation>
    </message>
    <message>
        <source>Всякое дерево доброе приносит и плоды добрые, а худое дерево приносит и плоды худые: не может дерево доброе приносить плоды худые, ни дерево худое приносить плоды добрые Всякое дерево, не приносящее плода доброго, срубают и бросают в огонь. Итак по плодам их узнаете их.</source>
        <extracomment>The full stop missing before the second &quot;Всякое&quot; is a slip.</extracomment>
        <translatorcomment>The Russian misses the full stop before the second &quot;Всякое&quot;; the English has it.</translatorcomment>
        <translation>Every good tree bears good fruit, but a bad tree bears bad fruit: a good tree cannot bear bad fruit, nor can a bad tree bear good fruit. Every tree that does not bear good fruit is cut down and thrown into the fire. So by their fruits you will know them.</translation>
    </message>
    <message>
        <source>Добрый человек из доброго сокровища выносит доброе, а злой человек из злого сокровища выносит злое.</source>
        <translation>A good man brings good things out of his good treasure, and an evil man brings evil things out of his evil treasure.</translation>
    </message>
    <message>
        <source>И как хотите, чтобы с вами поступали люди, так и вы поступайте с ними.</source>
        <translation>And as you would have people treat you, so treat them.</translation>
    </message>
    <message>
        <source>Делай добро благочестивому, и получишь воздаяние, и если не от него, то от Всевышнего.</source>
        <translation>Do good to a godly man, and you will be repaid, if not by him, then by the Most High.</translation>
    </message>
    <message>
        <source>Кто за добро воздает злом, от дома того не отойдет зло.</source>
        <translation>Whoever repays good with evil, evil will not depart from his house.</translation>
    </message>
    <message>
        <source>Коварное сердце не найдет добра, и лукавый язык попадет в беду</source>
        <translatorcomment>лукавый also names the Evil One; no English word has both senses, so the plain one is kept.</translatorcomment>
        <translation>A crooked heart will find no good, and a deceitful tongue will fall into trouble</translation>
    </message>
    <message>
        <source>Кто стремится к добру, тот ищет благоволения; а кто ищет зла, к тому оно и приходит.</source>
        <translation>He who strives for good seeks favour; but evil comes to him who seeks it.</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>О программе</source>
        <translation>About Petlyanka</translation>
    </message>
    <message>
        <source>2021 г.</source>
        <extracomment>The year the game was made.</extracomment>
        <translation>2021</translation>
    </message>
    <message>
        <source>Программа Петлянка v1.0</source>
        <extracomment>The title line when the program cannot read its own version.</extracomment>
        <translation>Petlyanka v1.0</translation>
    </message>
    <message>
        <source>Мудрые мысли</source>
        <translation>Words of wisdom</translation>
    </message>
    <message>
        <source>Следующая мысль</source>
        <extracomment>What a screen reader says for the &quot;&gt;&quot; button.</extracomment>
        <translation>Next saying</translation>
    </message>
    <message>
        <source>Предыдущая мысль</source>
        <extracomment>What a screen reader says for the &quot;&lt;&quot; button.</extracomment>
        <translation>Previous saying</translation>
    </message>
    <message>
        <source>Программа Петлянка %1</source>
        <extracomment>The About window&apos;s title line; %1 is the four-part version, 1.0.0.3.</extracomment>
        <translation>Petlyanka %1</translation>
    </message>
    <message>
        <source>Автор программы %1</source>
        <extracomment>%1 is the author&apos;s full name, as the packager gives it, or &quot;Аноним&quot; (Anonymous) when none is given.</extracomment>
        <translation>Written by %1</translation>
    </message>
    <message>
        <source>Аноним</source>
        <extracomment>The author named when the build names nobody: &quot;Anonymous&quot;, as a work without a named author is credited, not a person&apos;s name. Read after &quot;Автор программы &quot; as its apposition, so it stays one singular noun.</extracomment>
        <translation>Anonymous</translation>
    </message>
    <message>
        <source>Не удалось прочитать версию программы:
%1</source>
        <extracomment>Shown in a message box at start-up; %1 is the fault in English.</extracomment>
        <translation>Could not read the program&apos;s version:
%1</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Петлянка</source>
        <translation>Petlyanka</translation>
    </message>
    <message>
        <source>О программе</source>
        <extracomment>What a screen reader says for the &quot;?&quot; that opens the About window.</extracomment>
        <translation>About Petlyanka</translation>
    </message>
    <message>
        <source>Пуск!</source>
        <extracomment>The Start button, 75 pixels wide in a bold font 19 pixels high.</extracomment>
        <translation>Start!</translation>
    </message>
    <message>
        <source>Уровень %1</source>
        <extracomment>The level caption at the main window&apos;s top left; %1 is the level number, up to 10 digits.</extracomment>
        <translation>Level %1</translation>
    </message>
</context>
</TS>
