<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Generated file. lupdate writes the messages and scripts/fill-ts-from-tsv.sh fills their translations from src/res/translations/en-strings.tsv. To change a translation, change that table and run the script again; an edit made here is undone by its next run. -->
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Backup</name>
    <message>
        <source>备份数据库已损坏，无法检查。</source>
        <translation>The backup database is damaged and cannot be checked.</translation>
    </message>
    <message>
        <source>备份数据库已损坏，完整性检查没有通过。</source>
        <translation>The backup database is damaged: it failed the integrity check.</translation>
    </message>
    <message>
        <source>备份数据库缺少数据表 %1，不是本程序的数据库。</source>
        <translation>The backup database lacks the table %1; it is not a database of this program.</translation>
    </message>
    <message>
        <source>%1 已经存在，请另选一个名字。</source>
        <translation>%1 already exists; please choose another name.</translation>
    </message>
    <message>
        <source>无法创建备份文件夹 %1。</source>
        <translation>Could not create the backup folder %1.</translation>
    </message>
    <message>
        <source>找不到备份文件夹 %1。</source>
        <translation>The backup folder %1 was not found.</translation>
    </message>
    <message>
        <source>备份文件夹中没有数据库文件 %1。</source>
        <translation>The backup folder holds no database file %1.</translation>
    </message>
    <message>
        <source>备份文件夹中没有打开备份所需的密钥（%1）。</source>
        <translation>The backup folder lacks the key needed to open the backup (%1).</translation>
    </message>
    <message>
        <source>这个备份设有启动密码，输入密码才能打开。</source>
        <translation>This backup has a start-up password; it opens only with that password.</translation>
    </message>
    <message>
        <source>密码错误。</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>备份数据库无法用它的密钥打开：密钥不对，或者文件不是数据库。</source>
        <translation>The backup database cannot be opened with its key: the key is wrong, or the file is not a database.</translation>
    </message>
    <message>
        <source>无法在数据文件夹中写入恢复的数据库，什么都没有改变。</source>
        <translation>Could not write the restored database to the data folder; nothing has changed.</translation>
    </message>
    <message>
        <source>备份已经恢复，但恢复后的数据库无法打开。</source>
        <translation>The backup was restored, but the restored database cannot be opened.</translation>
    </message>
    <message>
        <source>%1 不是文件夹，无法保存自动备份。</source>
        <translation>%1 is not a folder, so automatic backups cannot be saved.</translation>
    </message>
    <message>
        <source>无法创建自动备份文件夹 %1。</source>
        <translation>Could not create the automatic backup folder %1.</translation>
    </message>
    <message>
        <source>备份中的设置文件 %1 大于 %2 KB，不是本程序写的，不能使用。</source>
        <translation>The settings file %1 in the backup is larger than %2 KB. Tessaly did not write it, so the backup cannot be used.</translation>
    </message>
    <message>
        <source>备份中有一次没有完成的写入，无法复制出来回滚。</source>
        <translation>The backup holds a write that never finished, and it could not be copied to undo that write.</translation>
    </message>
</context>
<context>
    <name>BackupCommands</name>
    <message>
        <source>备份数据库</source>
        <translation>Back Up Database</translation>
    </message>
    <message>
        <source>选择要恢复的备份文件夹</source>
        <translation>Choose the Backup Folder to Restore</translation>
    </message>
    <message>
        <source>这个备份设有启动密码，请输入备份的启动密码：</source>
        <translation>This backup has a start-up password. Please enter the backup&apos;s start-up password:</translation>
    </message>
    <message>
        <source>Tessaly备份-</source>
        <translation>Tessaly-backup-</translation>
    </message>
    <message>
        <source>数据库已备份到：%1</source>
        <translation>The database was backed up to: %1</translation>
    </message>
    <message>
        <source>恢复备份会用备份中的对象替换数据库中现有的全部对象，当前的数据库另存为 %1.bak-&lt;日期时间&gt;。
确定要恢复吗？</source>
        <translation>Restoring the backup replaces all partners in the database with those of the backup; the current database is kept as %1.bak-&lt;date-time&gt;.
Restore the backup?</translation>
    </message>
    <message>
        <source>数据库已从备份恢复。</source>
        <translation>The database has been restored from the backup.</translation>
    </message>
    <message>
        <source>数据库已从备份恢复。原来的数据库保存为 %1。</source>
        <translation>The database has been restored from the backup. The previous database was kept as %1.</translation>
    </message>
    <message>
        <source>
恢复的数据库使用备份自带的密钥，启动密码已不再生效；如有需要，请重新设置启动密码。</source>
        <translation>
The restored database uses the backup&apos;s own key, so the start-up password no longer applies; set a start-up password again if you need one.</translation>
    </message>
    <message>
        <source>
恢复的数据库使用这个备份的启动密码，以后启动时请输入它。</source>
        <translation>
The restored database uses this backup&apos;s start-up password; enter it at every start from now on.</translation>
    </message>
</context>
<context>
    <name>ButtonTips</name>
    <message>
        <source>显示相貌特征页，按脸部各部位选择特征</source>
        <translation>Show the face page, to choose features region by region</translation>
    </message>
    <message>
        <source>显示言谈举止页，勾选对象的言行举止</source>
        <translation>Show the demeanour page, to tick how your partner speaks and behaves</translation>
    </message>
    <message>
        <source>列出当前对象的所有选择，可逐项删除</source>
        <translation>List every choice made for this partner, to remove any of them</translation>
    </message>
    <message>
        <source>显示当前对象的十大人生指数</source>
        <translation>Show this partner&apos;s ten life indices</translation>
    </message>
    <message>
        <source>按相理指数比较两个已保存的对象</source>
        <translation>Compare two stored partners by their physiognomy indices</translation>
    </message>
    <message>
        <source>按各项评分全面比较两个已保存的对象</source>
        <translation>Compare two stored partners on every score</translation>
    </message>
    <message>
        <source>显示当前项目的释义</source>
        <translation>Explain the current topic</translation>
    </message>
    <message>
        <source>显示当前选项的相理意义</source>
        <translation>Show what the current option means in face reading</translation>
    </message>
    <message>
        <source>显示针对当前选项的恋爱策略</source>
        <translation>Show the courting strategy for the current option</translation>
    </message>
    <message>
        <source>显示当前选项使十大人生指数如何变化</source>
        <translation>Show how the current option changes the ten life indices</translation>
    </message>
    <message>
        <source>显示当前举止所反映的性情</source>
        <translation>Show the temperament the current behaviour reveals</translation>
    </message>
    <message>
        <source>显示当前举止所预示的命运</source>
        <translation>Show the fate the current behaviour foretells</translation>
    </message>
    <message>
        <source>清除此项目中的选择</source>
        <translation>Clear the choice made in this topic</translation>
    </message>
    <message>
        <source>选中此行，以查看此选项的文字</source>
        <translation>Make this option current, to read its texts</translation>
    </message>
    <message>
        <source>打开帮助</source>
        <translation>Open the help</translation>
    </message>
    <message>
        <source>关闭此窗口</source>
        <translation>Close this window</translation>
    </message>
    <message>
        <source>不作更改，关闭此窗口</source>
        <translation>Close this window without changing anything</translation>
    </message>
    <message>
        <source>确认并关闭此窗口</source>
        <translation>Confirm and close this window</translation>
    </message>
    <message>
        <source>打开所选或输入的对象</source>
        <translation>Open the partner selected or typed</translation>
    </message>
    <message>
        <source>以此姓名和性别保存对象</source>
        <translation>Save the partner under this name and sex</translation>
    </message>
    <message>
        <source>把对象改为此名字</source>
        <translation>Give the partner this name</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>不退出，继续使用</source>
        <translation>Keep the program running</translation>
    </message>
    <message>
        <source>删除所选的对象及其全部数据</source>
        <translation>Delete the selected partners and all their data</translation>
    </message>
    <message>
        <source>给所选的对象改名</source>
        <translation>Rename the selected partner</translation>
    </message>
    <message>
        <source>去掉所选的选择</source>
        <translation>Remove the selected choices</translation>
    </message>
    <message>
        <source>先保存当前对象</source>
        <translation>Save the current partner first</translation>
    </message>
    <message>
        <source>不保存，放弃这些更改</source>
        <translation>Go on without saving, discarding the changes</translation>
    </message>
    <message>
        <source>打开所选的对象</source>
        <translation>Open the selected partner</translation>
    </message>
    <message>
        <source>把排行榜导出为CSV文件</source>
        <translation>Export the ranking as a CSV file</translation>
    </message>
    <message>
        <source>显示每项指数的明细</source>
        <translation>Show what each index is made of</translation>
    </message>
    <message>
        <source>把雷达图保存为PNG图片</source>
        <translation>Save the radar chart as a PNG picture</translation>
    </message>
    <message>
        <source>保存这些重要值并关闭</source>
        <translation>Save these weights and close</translation>
    </message>
    <message>
        <source>把所有重要值设为零</source>
        <translation>Set every weight to zero</translation>
    </message>
    <message>
        <source>恢复默认的重要值</source>
        <translation>Restore the default weights</translation>
    </message>
    <message>
        <source>把比较结果导出为PDF报告</source>
        <translation>Export the comparison as a PDF report</translation>
    </message>
    <message>
        <source>设定此比较所用的重要值</source>
        <translation>Set the weights this comparison uses</translation>
    </message>
    <message>
        <source>以雷达图对比两个对象</source>
        <translation>Compare both partners in a radar chart</translation>
    </message>
    <message>
        <source>保存此对象的各项评分</source>
        <translation>Save this partner&apos;s scores</translation>
    </message>
    <message>
        <source>把此对象的各项评分清零</source>
        <translation>Set this partner&apos;s scores to zero</translation>
    </message>
    <message>
        <source>恢复此对象已保存的评分</source>
        <translation>Bring back this partner&apos;s stored scores</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于  Tessaly</source>
        <translation>About Tessaly</translation>
    </message>
    <message>
        <source>以传统相学观察恋爱对象的桌面工具
所有资料只保存在本机加密数据库中</source>
        <translation>A desktop tool for looking at a partner through traditional Chinese face reading
All data stays in an encrypted database on this computer</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tessaly %1 版</source>
        <translation>Tessaly version %1</translation>
    </message>
    <message>
        <source>本程序是自由软件，依照 GNU 通用公共许可证第 3 版
或（由您选择）任何更新的版本发布，不提供任何担保。</source>
        <translation>Tessaly is free software under the GNU General Public License, version 3
or (at your option) any later version. It comes with no warranty.</translation>
    </message>
    <message>
        <source>照片建议使用 MediaPipe 的人脸检测与人脸特征点模型，
© 2019–2022 The MediaPipe Authors，依照 Apache 许可证 2.0 版发布。</source>
        <translation>Photo suggestions use MediaPipe&apos;s face detection and face landmark models,
© 2019–2022 The MediaPipe Authors, released under the Apache License, Version 2.0.</translation>
    </message>
</context>
<context>
    <name>CCorvala20View</name>
    <message>
        <source>恋</source>
        <translation>Love</translation>
    </message>
    <message>
        <source>相貌特征</source>
        <translation>Face Features</translation>
    </message>
    <message>
        <source>言谈举止</source>
        <translation>Demeanour</translation>
    </message>
    <message>
        <source>查看所有选择</source>
        <translation>All Selections</translation>
    </message>
    <message>
        <source>十大人生指数</source>
        <translation>Ten Life Indices</translation>
    </message>
    <message>
        <source>相理ＰＫ</source>
        <translation>Face-Reading Head-to-Head</translation>
    </message>
    <message>
        <source>全面ＰＫ</source>
        <translation>Overall Head-to-Head</translation>
    </message>
    <message>
        <source>姓名:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别:</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>找不到此人的信息！</source>
        <translation>No saved partner has this name.</translation>
    </message>
    <message>
        <source> — 十大人生指数</source>
        <translation> — Ten Life Indices</translation>
    </message>
    <message>
        <source>重命名失败：该对象已被删除或更改。</source>
        <translation>Renaming failed: this partner has already been deleted or changed.</translation>
    </message>
    <message>
        <source>重命名失败！</source>
        <translation>The partner could not be renamed.</translation>
    </message>
</context>
<context>
    <name>CExitConfirmDlg</name>
    <message>
        <source>是否退出</source>
        <translation>Exit Tessaly</translation>
    </message>
    <message>
        <source>您确定要退出吗?</source>
        <translation>Are you sure you want to exit?</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CFacePage</name>
    <message>
        <source>部位：</source>
        <translation>Region:</translation>
    </message>
    <message>
        <source>项目：</source>
        <translation>Topic:</translation>
    </message>
    <message>
        <source>项目释义</source>
        <translation>Topic Explanation</translation>
    </message>
    <message>
        <source>   选择项   </source>
        <translation>   Options   </translation>
    </message>
    <message>
        <source>相理意义</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>恋爱策略</source>
        <translation>Love Strategy</translation>
    </message>
    <message>
        <source>当前指数</source>
        <translation>Index Effects</translation>
    </message>
    <message>
        <source>项目释义 — </source>
        <translation>Topic Explanation — </translation>
    </message>
    <message>
        <source>相理意义 — </source>
        <translation>Meaning — </translation>
    </message>
    <message>
        <source>恋爱策略 — </source>
        <translation>Love Strategy — </translation>
    </message>
    <message>
        <source>当前指数 — </source>
        <translation>Index Effects — </translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>Tessaly 帮助</source>
        <translation>Tessaly Help</translation>
    </message>
</context>
<context>
    <name>CHintDlg</name>
    <message>
        <source>请先选择合适的选项</source>
        <translation>Please choose a suitable option first</translation>
    </message>
    <message>
        <source>关  闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CIndexBreakdownDlg</name>
    <message>
        <source>指数明细</source>
        <translation>Index Breakdown</translation>
    </message>
    <message>
        <source>每一行是一个已选的选项对各项指数的增减：红色为加分，绿色为减分。点击列标题可按该列排序，双击一行可查看它的释义。</source>
        <translation>Each row shows how one chosen option raises or lowers each index: red adds, green subtracts. Click a column heading to sort by it; double-click a row to see its explanation.</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>新建对象</source>
        <translation>New Partner</translation>
    </message>
    <message>
        <source> — 指数明细</source>
        <translation> — Index Breakdown</translation>
    </message>
    <message>
        <source>相理意义</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>性情</source>
        <translation>Temperament</translation>
    </message>
    <message>
        <source> — </source>
        <translation> — </translation>
    </message>
</context>
<context>
    <name>CIndexChangeDlg</name>
    <message>
        <source>当前选择项指数变动</source>
        <translation>Index Changes of the Current Option</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>上升</source>
        <translation>Rise</translation>
    </message>
    <message>
        <source>下降</source>
        <translation>Fall</translation>
    </message>
    <message>
        <source>%1：</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>▲ 红色</source>
        <translation>▲ Red</translation>
    </message>
    <message>
        <source>：指数上升</source>
        <translation>: the index rises</translation>
    </message>
    <message>
        <source>▼ 绿色</source>
        <translation>▼ Green</translation>
    </message>
    <message>
        <source>：指数下降</source>
        <translation>: the index falls</translation>
    </message>
</context>
<context>
    <name>CLifeIndexDlg</name>
    <message>
        <source>十大人生指数</source>
        <translation>Ten Life Indices</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>明 细</source>
        <translation>Breakdown</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>人物对象</source>
        <translation>&amp;Partner</translation>
    </message>
    <message>
        <source>打开对象</source>
        <translation>&amp;Open Partner...</translation>
    </message>
    <message>
        <source>保存对象</source>
        <translation>&amp;Save Partner</translation>
    </message>
    <message>
        <source>另存为对象</source>
        <translation>Save Partner &amp;As...</translation>
    </message>
    <message>
        <source>新建对象</source>
        <translation>&amp;New Partner</translation>
    </message>
    <message>
        <source>打印报告...</source>
        <translation>&amp;Print Report...</translation>
    </message>
    <message>
        <source>导出PDF报告...</source>
        <translation>&amp;Export PDF Report...</translation>
    </message>
    <message>
        <source>备份数据库...</source>
        <translation>&amp;Back Up Database...</translation>
    </message>
    <message>
        <source>恢复数据库...</source>
        <translation>&amp;Restore Database...</translation>
    </message>
    <message>
        <source>设置启动密码...</source>
        <translation>Set Start-up Pass&amp;word...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>相学分析</source>
        <translation>&amp;Analysis</translation>
    </message>
    <message>
        <source>相貌特征</source>
        <translation>&amp;Face Features</translation>
    </message>
    <message>
        <source>言谈举止</source>
        <translation>&amp;Demeanour</translation>
    </message>
    <message>
        <source>对象ＰＫ</source>
        <translation>H&amp;ead-to-Head</translation>
    </message>
    <message>
        <source>相理ＰＫ</source>
        <translation>&amp;Face-Reading Head-to-Head...</translation>
    </message>
    <message>
        <source>全面ＰＫ</source>
        <translation>&amp;Overall Head-to-Head...</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>十大人生指数</source>
        <translation>Ten &amp;Life Indices</translation>
    </message>
    <message>
        <source>指数明细</source>
        <translation>Index &amp;Breakdown</translation>
    </message>
    <message>
        <source>所有选择结果</source>
        <translation>All &amp;Selections</translation>
    </message>
    <message>
        <source>所有对象</source>
        <translation>All &amp;Partners</translation>
    </message>
    <message>
        <source>对象排行榜</source>
        <translation>Partner &amp;Ranking</translation>
    </message>
    <message>
        <source>重要值设定</source>
        <translation>&amp;Weights</translation>
    </message>
    <message>
        <source>相理ＰＫ重要值</source>
        <translation>&amp;Face-Reading Head-to-Head Weights...</translation>
    </message>
    <message>
        <source>全面ＰＫ重要值</source>
        <translation>&amp;Overall Head-to-Head Weights...</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助主题</source>
        <translation>&amp;Help Topics</translation>
    </message>
    <message>
        <source>关于Tessaly</source>
        <translation>&amp;About Tessaly</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>L&amp;ook</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>Tessaly</source>
        <translation>&amp;Tessaly</translation>
    </message>
    <message>
        <source>找不到可用的 Tessaly 外观，仍使用标准外观。</source>
        <translation>No usable Tessaly look was found; the standard look stays in use.</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>E&amp;dit</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>撤销 %1</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>重做 %1</source>
        <translation>&amp;Redo %1</translation>
    </message>
    <message>
        <source>照片...</source>
        <translation>P&amp;hoto...</translation>
    </message>
    <message>
        <source>从照片建议特征...</source>
        <translation>Suggest &amp;Traits from Photo...</translation>
    </message>
</context>
<context>
    <name>CMannerPage</name>
    <message>
        <source>项目：</source>
        <translation>Topic:</translation>
    </message>
    <message>
        <source>   选择项   </source>
        <translation>   Options   </translation>
    </message>
    <message>
        <source>性 情</source>
        <translation>Temperament</translation>
    </message>
    <message>
        <source>命 运</source>
        <translation>Fortune</translation>
    </message>
    <message>
        <source>指 数</source>
        <translation>Indices</translation>
    </message>
    <message>
        <source>性情 — </source>
        <translation>Temperament — </translation>
    </message>
    <message>
        <source>命运 — </source>
        <translation>Fortune — </translation>
    </message>
    <message>
        <source>当前指数 — </source>
        <translation>Index Effects — </translation>
    </message>
</context>
<context>
    <name>COpenSubjectDlg</name>
    <message>
        <source>打开对象</source>
        <translation>Open Partner</translation>
    </message>
    <message>
        <source>请选择一个对象：</source>
        <translation>Please choose a partner:</translation>
    </message>
    <message>
        <source>确  定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取  消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>帮  助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>未选择一个名字！</source>
        <translation>Choose a name.</translation>
    </message>
</context>
<context>
    <name>COptionRows</name>
    <message>
        <source>清除所选</source>
        <translation>Clear Selection</translation>
    </message>
</context>
<context>
    <name>COverallPkDlg</name>
    <message>
        <source>全面ＰＫ</source>
        <translation>Overall Head-to-Head</translation>
    </message>
    <message>
        <source>全面PK结果</source>
        <translation>Overall Head-to-Head Result</translation>
    </message>
    <message>
        <source>综合得分</source>
        <translation>Overall Score</translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation>Save Changes</translation>
    </message>
    <message>
        <source>重置为零</source>
        <translation>Reset to Zero</translation>
    </message>
    <message>
        <source>恢复上次保存</source>
        <translation>Restore Last Saved</translation>
    </message>
</context>
<context>
    <name>CPhotoDlg</name>
    <message>
        <source>照片</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>请在对方知情并同意的情况下使用照片；照片只保存在本机的加密数据库中。</source>
        <translation>Use a photo only with the other person&apos;s knowledge and consent. The photo is kept only in the encrypted database on this computer.</translation>
    </message>
    <message>
        <source>选择照片...</source>
        <translation>Choose Photo...</translation>
    </message>
    <message>
        <source>移除照片</source>
        <translation>Remove Photo</translation>
    </message>
    <message>
        <source>从照片建议特征...</source>
        <translation>Suggest Traits from Photo...</translation>
    </message>
    <message>
        <source>关  闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>没有照片</source>
        <translation>No photo</translation>
    </message>
</context>
<context>
    <name>CPhotoSuggestionDlg</name>
    <message>
        <source>采用所选</source>
        <translation>Take Selected</translation>
    </message>
    <message>
        <source>全部勾选</source>
        <translation>Tick All</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 — 照片建议</source>
        <translation>%1 — Suggestions from the Photo</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>建议选项</source>
        <translation>Suggested option</translation>
    </message>
    <message>
        <source>测量值</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>当前选择</source>
        <translation>Current choice</translation>
    </message>
    <message>
        <source>采用</source>
        <translation>Take</translation>
    </message>
    <message>
        <source>第 %1 张脸</source>
        <translation>Face %1</translation>
    </message>
    <message>
        <source>不建议更改</source>
        <translation>No change suggested</translation>
    </message>
    <message>
        <source>未选择</source>
        <translation>Not chosen</translation>
    </message>
    <message>
        <source>采用“%1”</source>
        <translation>Take “%1”</translation>
    </message>
</context>
<context>
    <name>CPhotoThumbnail</name>
    <message>
        <source>照片</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>单击打开照片窗口；也可以把图片文件拖到这里。</source>
        <translation>Click to open the photo window, or drop a picture file here.</translation>
    </message>
</context>
<context>
    <name>CPhysiognomyPkDlg</name>
    <message>
        <source>相理ＰＫ</source>
        <translation>Face-Reading Head-to-Head</translation>
    </message>
    <message>
        <source>相理PK结果</source>
        <translation>Face-Reading Head-to-Head Result</translation>
    </message>
    <message>
        <source>综合指数</source>
        <translation>Face-Reading Score</translation>
    </message>
</context>
<context>
    <name>CPkDlgBase</name>
    <message>
        <source> — 雷达图</source>
        <translation> — Radar Chart</translation>
    </message>
    <message>
        <source>选择这一边要比较的对象</source>
        <translation>Choose the partner to compare on this side</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>输入名字的一部分：下面的列表只列出含有它的名字，按回车选中最相符的一个。</source>
        <translation>Type part of a name: the list below shows only the names that contain it, and Enter chooses the closest one.</translation>
    </message>
</context>
<context>
    <name>CPkResultPanel</name>
    <message>
        <source>赢家：</source>
        <translation>Ahead:</translation>
    </message>
    <message>
        <source>输家：</source>
        <translation>Behind:</translation>
    </message>
    <message>
        <source>差距：</source>
        <translation>Margin:</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>雷达图</source>
        <translation>Radar Chart</translation>
    </message>
    <message>
        <source>重要值设定</source>
        <translation>Weights</translation>
    </message>
    <message>
        <source>帮  助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关  闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CRadarChartWindow</name>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>关  闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无法生成图片。</source>
        <translation>Could not create the image.</translation>
    </message>
    <message>
        <source>-雷达图.png</source>
        <translation>-radar-chart.png</translation>
    </message>
    <message>
        <source>雷达图</source>
        <translation>Radar Chart</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
</context>
<context>
    <name>CRankingDlg</name>
    <message>
        <source>对象排行榜</source>
        <translation>Partner Ranking</translation>
    </message>
    <message>
        <source>尚无保存的对象。</source>
        <translation>No partners saved yet.</translation>
    </message>
    <message>
        <source>点列标题可按该列排序；双击一行即打开该对象。</source>
        <translation>Click a column heading to sort by it; double-click a row to open that partner.</translation>
    </message>
    <message>
        <source>打开对象</source>
        <translation>Open Partner</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>CRenameSubjectDlg</name>
    <message>
        <source>重命名对象</source>
        <translation>Rename Partner</translation>
    </message>
    <message>
        <source>新姓名：</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>已有一个名为“%1”的对象，请换一个名字。</source>
        <translation>A partner named “%1” is already stored. Please choose another name.</translation>
    </message>
    <message>
        <source>未输入姓名！</source>
        <translation>Enter a name.</translation>
    </message>
</context>
<context>
    <name>CReportPhotoDlg</name>
    <message>
        <source>报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>在报告中包含照片</source>
        <translation>Include the photo in the report</translation>
    </message>
</context>
<context>
    <name>CSavePromptDlg</name>
    <message>
        <source>保存对象</source>
        <translation>Save Partner</translation>
    </message>
    <message>
        <source>    是否保存当前对象</source>
        <translation>    Save the current partner?</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>CSaveSubjectDlg</name>
    <message>
        <source>保存对象</source>
        <translation>Save Partner</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>先生</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>小姐</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>未输入姓名！</source>
        <translation>Enter a name.</translation>
    </message>
    <message>
        <source>未选择性别！</source>
        <translation>Choose Male or Female.</translation>
    </message>
</context>
<context>
    <name>CSelectionResultsDlg</name>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CSetStartupPasswordDlg</name>
    <message>
        <source>设置启动密码</source>
        <translation>Set Start-up Password</translation>
    </message>
    <message>
        <source>设置启动密码后，数据库用它加密，每次启动本程序都要输入它。请牢记启动密码：忘记它，数据库中的全部对象都将无法找回，任何人都无法恢复。</source>
        <translation>Once a start-up password is set, the database is encrypted with it and the program asks for it at every start. Keep the password safe: if you forget it, all partners in the database are lost, and nobody can recover them.</translation>
    </message>
    <message>
        <source>修改启动密码</source>
        <translation>Change Start-up Password</translation>
    </message>
    <message>
        <source>删除启动密码</source>
        <translation>Remove Start-up Password</translation>
    </message>
    <message>
        <source>当前密码：</source>
        <translation>Current password:</translation>
    </message>
    <message>
        <source>新密码（至少 8 个字符）：</source>
        <translation>New password (at least 8 characters):</translation>
    </message>
    <message>
        <source>再输入一次新密码：</source>
        <translation>New password again:</translation>
    </message>
    <message>
        <source>没有连接数据库，无法设置启动密码。</source>
        <translation>No database is connected, so no start-up password can be set.</translation>
    </message>
    <message>
        <source>数据库的密码来自环境变量 CORVALA_DB_PASSWORD，无法在这里设置启动密码。</source>
        <translation>The database password comes from the environment variable CORVALA_DB_PASSWORD, so no start-up password can be set here.</translation>
    </message>
    <message>
        <source>请输入当前的启动密码。</source>
        <translation>Please enter the current start-up password.</translation>
    </message>
    <message>
        <source>新密码至少要有 %1 个字符。</source>
        <translation>The new password needs at least %1 characters.</translation>
    </message>
    <message>
        <source>两次输入的新密码不一致。</source>
        <translation>The two new passwords do not match.</translation>
    </message>
    <message>
        <source>启动密码已设置。以后每次启动都要输入它；忘记它，数据将无法找回。</source>
        <translation>The start-up password is set. You will need it at every start; if you forget it, the data cannot be recovered.</translation>
    </message>
    <message>
        <source>启动密码已删除。</source>
        <translation>The start-up password has been removed.</translation>
    </message>
    <message>
        <source>启动密码已修改。</source>
        <translation>The start-up password has been changed.</translation>
    </message>
    <message>
        <source>
有 %1 个自动备份（backups 文件夹中）无法随之更改，仍按原来的方式打开。</source>
        <translation>
%1 automatic backup(s) (in the backups folder) could not be changed with it and still open as before.</translation>
    </message>
    <message>
        <source>当前密码不正确。</source>
        <translation>The current password is wrong.</translation>
    </message>
    <message>
        <source>无法更改启动密码：数据库没有改变，启动方式照旧。</source>
        <translation>Could not change the start-up password: the database is unchanged and starts as before.</translation>
    </message>
    <message>
        <source>现在无法更改启动密码。</source>
        <translation>The start-up password cannot be changed now.</translation>
    </message>
</context>
<context>
    <name>CStartupPasswordDlg</name>
    <message>
        <source>启动密码</source>
        <translation>Start-up Password</translation>
    </message>
    <message>
        <source>请输入启动密码：</source>
        <translation>Please enter the start-up password:</translation>
    </message>
    <message>
        <source>密码错误，请重新输入。</source>
        <translation>Wrong password, please try again.</translation>
    </message>
</context>
<context>
    <name>CStoredSubjectsDlg</name>
    <message>
        <source>所有储存的对象</source>
        <translation>All Partners</translation>
    </message>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>重命名...</source>
        <translation>Rename...</translation>
    </message>
</context>
<context>
    <name>CWeightsDlg</name>
    <message>
        <source>当前重要值之和：</source>
        <translation>Current sum of weights:</translation>
    </message>
    <message>
        <source>恢复默认值</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>全部置为零</source>
        <translation>Set All to Zero</translation>
    </message>
    <message>
        <source>保存并退出</source>
        <translation>Save and Close</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>帮 助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>重要值之和不能为零！</source>
        <translation>The weights cannot add up to zero.</translation>
    </message>
    <message>
        <source>%1的重要值，0到%2：越大，这一项在综合得分中的分量越重。各项重要值之和不能超过%2。</source>
        <translation>Importance of %1, 0 to %2: the larger it is, the more this item counts in the composite score. All the importance values together may not exceed %2.</translation>
    </message>
</context>
<context>
    <name>Catalog</name>
    <message>
        <source>大眼睛</source>
        <translation>Large eyes</translation>
    </message>
    <message>
        <source>小眼睛</source>
        <translation>Small eyes</translation>
    </message>
    <message>
        <source>细长眼睛</source>
        <translation>Long, narrow eyes</translation>
    </message>
    <message>
        <source>眼睛凸出</source>
        <translation>Protruding eyes</translation>
    </message>
    <message>
        <source>眼睛凹入</source>
        <translation>Deep-set eyes</translation>
    </message>
    <message>
        <source>三白眼</source>
        <translation>Three-white eyes</translation>
    </message>
    <message>
        <source>四白眼</source>
        <translation>Four-white eyes</translation>
    </message>
    <message>
        <source>上视眼</source>
        <translation>Upward gaze</translation>
    </message>
    <message>
        <source>下视眼</source>
        <translation>Downward gaze</translation>
    </message>
    <message>
        <source>斜视眼</source>
        <translation>Sidelong gaze</translation>
    </message>
    <message>
        <source>独眼</source>
        <translation>One dull eye</translation>
    </message>
    <message>
        <source>阴阳眼</source>
        <translation>Yin-yang eyes</translation>
    </message>
    <message>
        <source>三角眼</source>
        <translation>Triangular eyes</translation>
    </message>
    <message>
        <source>眼头圆</source>
        <translation>Rounded inner corners</translation>
    </message>
    <message>
        <source>眼头尖</source>
        <translation>Pointed inner corners</translation>
    </message>
    <message>
        <source>有一条皱纹</source>
        <translation>One wrinkle</translation>
    </message>
    <message>
        <source>有两条皱纹</source>
        <translation>Two wrinkles</translation>
    </message>
    <message>
        <source>有多条皱纹</source>
        <translation>Several wrinkles</translation>
    </message>
    <message>
        <source>距离很近</source>
        <translation>Very close together</translation>
    </message>
    <message>
        <source>距离很远</source>
        <translation>Very far apart</translation>
    </message>
    <message>
        <source>眼尾丰满润泽</source>
        <translation>Full, glossy outer eye corners</translation>
    </message>
    <message>
        <source>眼尾凹陷</source>
        <translation>Sunken outer eye corners</translation>
    </message>
    <message>
        <source>田宅宽厚</source>
        <translation>Broad, full Palace of Property</translation>
    </message>
    <message>
        <source>田宅窄薄</source>
        <translation>Narrow, thin Palace of Property</translation>
    </message>
    <message>
        <source>泪堂丰满</source>
        <translation>Full Tear Hall</translation>
    </message>
    <message>
        <source>泪堂下陷</source>
        <translation>Sunken Tear Hall</translation>
    </message>
    <message>
        <source>眉毛长</source>
        <translation>Long eyebrows</translation>
    </message>
    <message>
        <source>眉毛长，而弯曲明显</source>
        <translation>Long, markedly curved eyebrows</translation>
    </message>
    <message>
        <source>眉毛明显偏短</source>
        <translation>Markedly short eyebrows</translation>
    </message>
    <message>
        <source>浓眉</source>
        <translation>Bushy eyebrows</translation>
    </message>
    <message>
        <source>淡眉</source>
        <translation>Sparse eyebrows</translation>
    </message>
    <message>
        <source>一字眉</source>
        <translation>Straight eyebrows</translation>
    </message>
    <message>
        <source>八字眉</source>
        <translation>Downward-slanting eyebrows</translation>
    </message>
    <message>
        <source>倒八字眉</source>
        <translation>Upward-slanting eyebrows</translation>
    </message>
    <message>
        <source>眉毛粗</source>
        <translation>Broad eyebrows</translation>
    </message>
    <message>
        <source>眉毛细</source>
        <translation>Fine eyebrows</translation>
    </message>
    <message>
        <source>双眉相交</source>
        <translation>Eyebrows that meet</translation>
    </message>
    <message>
        <source>眉毛散乱</source>
        <translation>Unruly eyebrows</translation>
    </message>
    <message>
        <source>大鼻</source>
        <translation>Large nose</translation>
    </message>
    <message>
        <source>小鼻</source>
        <translation>Small nose</translation>
    </message>
    <message>
        <source>长鼻子</source>
        <translation>Long nose</translation>
    </message>
    <message>
        <source>短鼻子</source>
        <translation>Short nose</translation>
    </message>
    <message>
        <source>鼻子高</source>
        <translation>High-bridged nose</translation>
    </message>
    <message>
        <source>鼻子低</source>
        <translation>Low-bridged nose</translation>
    </message>
    <message>
        <source>鼻子露孔</source>
        <translation>Visible nostrils</translation>
    </message>
    <message>
        <source>鼻子藏孔</source>
        <translation>Hidden nostrils</translation>
    </message>
    <message>
        <source>鼻翼大</source>
        <translation>Large nose wings</translation>
    </message>
    <message>
        <source>鼻翼小</source>
        <translation>Small nose wings</translation>
    </message>
    <message>
        <source>鼻子歪斜</source>
        <translation>Crooked nose</translation>
    </message>
    <message>
        <source>鼻子起节</source>
        <translation>Bumpy nose bridge</translation>
    </message>
    <message>
        <source>鼻子红色</source>
        <translation>Red nose</translation>
    </message>
    <message>
        <source>鼻子黄明</source>
        <translation>Clear, yellowish nose</translation>
    </message>
    <message>
        <source>准头丰满</source>
        <translation>Full nose tip</translation>
    </message>
    <message>
        <source>准头尖细</source>
        <translation>Sharp, thin nose tip</translation>
    </message>
    <message>
        <source>鹰勾鼻</source>
        <translation>Hooked nose</translation>
    </message>
    <message>
        <source>大耳朵</source>
        <translation>Large ears</translation>
    </message>
    <message>
        <source>小耳朵</source>
        <translation>Small ears</translation>
    </message>
    <message>
        <source>耳朵肥软</source>
        <translation>Fleshy, soft ears</translation>
    </message>
    <message>
        <source>耳朵厚硬</source>
        <translation>Thick, firm ears</translation>
    </message>
    <message>
        <source>耳朵瘪薄</source>
        <translation>Thin, flat ears</translation>
    </message>
    <message>
        <source>耳轮反生</source>
        <translation>Inverted ear rims</translation>
    </message>
    <message>
        <source>齿轮耳</source>
        <translation>Jagged ear rims</translation>
    </message>
    <message>
        <source>耳廓突出</source>
        <translation>Protruding ears</translation>
    </message>
    <message>
        <source>耳垂厚实</source>
        <translation>Thick, full earlobes</translation>
    </message>
    <message>
        <source>无耳垂或耳垂浅薄</source>
        <translation>Thin or no earlobes</translation>
    </message>
    <message>
        <source>嘴巴大</source>
        <translation>Large mouth</translation>
    </message>
    <message>
        <source>嘴巴小</source>
        <translation>Small mouth</translation>
    </message>
    <message>
        <source>嘴巴又尖又小，紧缩无力</source>
        <translation>Small, pointed, pinched mouth</translation>
    </message>
    <message>
        <source>凹嘴</source>
        <translation>Receding mouth</translation>
    </message>
    <message>
        <source>凸嘴</source>
        <translation>Protruding mouth</translation>
    </message>
    <message>
        <source>歪嘴</source>
        <translation>Crooked mouth</translation>
    </message>
    <message>
        <source>仰月嘴</source>
        <translation>Upturned crescent mouth</translation>
    </message>
    <message>
        <source>反弓嘴</source>
        <translation>Downturned bow mouth</translation>
    </message>
    <message>
        <source>嘴唇厚</source>
        <translation>Thick lips</translation>
    </message>
    <message>
        <source>嘴唇厚，但无棱角无纹理</source>
        <translation>Thick lips, without edges or lines</translation>
    </message>
    <message>
        <source>嘴唇厚，肉向外翻涌</source>
        <translation>Thick lips, turned outward</translation>
    </message>
    <message>
        <source>嘴唇中间厚两侧薄</source>
        <translation>Lips thick in the middle only</translation>
    </message>
    <message>
        <source>嘴唇薄</source>
        <translation>Thin lips</translation>
    </message>
    <message>
        <source>上唇突出</source>
        <translation>Protruding upper lip</translation>
    </message>
    <message>
        <source>下唇突出</source>
        <translation>Protruding lower lip</translation>
    </message>
    <message>
        <source>上唇呈现一字形</source>
        <translation>Straight upper lip</translation>
    </message>
    <message>
        <source>上唇呈现八字形</source>
        <translation>Downward-slanting upper lip</translation>
    </message>
    <message>
        <source>人中深而长</source>
        <translation>Deep, long philtrum</translation>
    </message>
    <message>
        <source>人中浅而短</source>
        <translation>Shallow, short philtrum</translation>
    </message>
    <message>
        <source>人中狭长</source>
        <translation>Narrow, long philtrum</translation>
    </message>
    <message>
        <source>人中大而平</source>
        <translation>Wide, flat philtrum</translation>
    </message>
    <message>
        <source>人中呈漏斗型</source>
        <translation>Funnel-shaped philtrum</translation>
    </message>
    <message>
        <source>人中呈喇叭型</source>
        <translation>Trumpet-shaped philtrum</translation>
    </message>
    <message>
        <source>人中无胡须</source>
        <translation>No moustache</translation>
    </message>
    <message>
        <source>人中有胡须</source>
        <translation>Moustache</translation>
    </message>
    <message>
        <source>牙齿大，排列齐密</source>
        <translation>Large teeth, even and close-set</translation>
    </message>
    <message>
        <source>牙齿大，排列稀疏</source>
        <translation>Large teeth, widely spaced</translation>
    </message>
    <message>
        <source>牙齿细小，排列紧密</source>
        <translation>Small teeth, close-set</translation>
    </message>
    <message>
        <source>重牙</source>
        <translation>Double row of teeth</translation>
    </message>
    <message>
        <source>暴牙</source>
        <translation>Buck teeth</translation>
    </message>
    <message>
        <source>八字牙</source>
        <translation>Splayed front teeth</translation>
    </message>
    <message>
        <source>暴牙，同时八字牙</source>
        <translation>Buck teeth, also splayed</translation>
    </message>
    <message>
        <source>隐牙</source>
        <translation>Hidden teeth</translation>
    </message>
    <message>
        <source>牙齿尖锐</source>
        <translation>Sharp, pointed teeth</translation>
    </message>
    <message>
        <source>牙齿方正</source>
        <translation>Square teeth</translation>
    </message>
    <message>
        <source>牙齿洁白光润</source>
        <translation>Clean, white, glossy teeth</translation>
    </message>
    <message>
        <source>牙齿苍白，形同枯骨</source>
        <translation>Pale teeth, like dry bone</translation>
    </message>
    <message>
        <source>牙齿焦黄枯黑，非常脏</source>
        <translation>Yellow-black, very dirty teeth</translation>
    </message>
    <message>
        <source>方下巴</source>
        <translation>Square chin</translation>
    </message>
    <message>
        <source>圆下巴</source>
        <translation>Round chin</translation>
    </message>
    <message>
        <source>尖下巴</source>
        <translation>Pointed chin</translation>
    </message>
    <message>
        <source>下巴外翘</source>
        <translation>Jutting chin</translation>
    </message>
    <message>
        <source>下巴内收</source>
        <translation>Receding chin</translation>
    </message>
    <message>
        <source>双下巴</source>
        <translation>Double chin</translation>
    </message>
    <message>
        <source>不是双下巴</source>
        <translation>No double chin</translation>
    </message>
    <message>
        <source>脖子粗大</source>
        <translation>Thick neck</translation>
    </message>
    <message>
        <source>脖子细小</source>
        <translation>Thin neck</translation>
    </message>
    <message>
        <source>歪脖子</source>
        <translation>Crooked neck</translation>
    </message>
    <message>
        <source>脖子端正</source>
        <translation>Straight neck</translation>
    </message>
    <message>
        <source>脖子有胡须</source>
        <translation>Hair on the neck</translation>
    </message>
    <message>
        <source>脖子无胡须</source>
        <translation>No hair on the neck</translation>
    </message>
    <message>
        <source>脖子有青筋</source>
        <translation>Visible veins on the neck</translation>
    </message>
    <message>
        <source>脖子无青筋或不明显</source>
        <translation>Neck veins faint or absent</translation>
    </message>
    <message>
        <source>眼睛的大小</source>
        <translation>Eye size</translation>
    </message>
    <message>
        <source>眼睛的凹凸</source>
        <translation>Eye depth</translation>
    </message>
    <message>
        <source>眼  白</source>
        <translation>Whites of the eyes</translation>
    </message>
    <message>
        <source>眼睛的视线</source>
        <translation>Gaze</translation>
    </message>
    <message>
        <source>特殊眼形</source>
        <translation>Special eye shapes</translation>
    </message>
    <message>
        <source>眼头的形态</source>
        <translation>Inner eye corners</translation>
    </message>
    <message>
        <source>眼尾的皱纹</source>
        <translation>Wrinkles at the outer eye corners</translation>
    </message>
    <message>
        <source>两眼的距离</source>
        <translation>Distance between the eyes</translation>
    </message>
    <message>
        <source>眼尾的形态</source>
        <translation>Shape of the outer eye corners</translation>
    </message>
    <message>
        <source>田 宅 宫</source>
        <translation>Palace of Property</translation>
    </message>
    <message>
        <source>眼下泪堂</source>
        <translation>Tear Hall</translation>
    </message>
    <message>
        <source>眉的长短</source>
        <translation>Eyebrow length</translation>
    </message>
    <message>
        <source>眉的浓淡</source>
        <translation>Eyebrow density</translation>
    </message>
    <message>
        <source>双眉的形态</source>
        <translation>Eyebrow shape</translation>
    </message>
    <message>
        <source>眉毛的粗细</source>
        <translation>Eyebrow width</translation>
    </message>
    <message>
        <source>眉的特殊形态</source>
        <translation>Special eyebrow shapes</translation>
    </message>
    <message>
        <source>鼻子的大小</source>
        <translation>Nose size</translation>
    </message>
    <message>
        <source>鼻子的长短</source>
        <translation>Nose length</translation>
    </message>
    <message>
        <source>鼻子的高低</source>
        <translation>Nose bridge height</translation>
    </message>
    <message>
        <source>鼻  孔</source>
        <translation>Nostrils</translation>
    </message>
    <message>
        <source>鼻翼的大小</source>
        <translation>Nose wing size</translation>
    </message>
    <message>
        <source>鼻子的形态</source>
        <translation>Nose shape</translation>
    </message>
    <message>
        <source>鼻子的色泽</source>
        <translation>Nose colour</translation>
    </message>
    <message>
        <source>准头的形态</source>
        <translation>Shape of the nose tip</translation>
    </message>
    <message>
        <source>耳朵的大小</source>
        <translation>Ear size</translation>
    </message>
    <message>
        <source>耳朵的厚薄硬软</source>
        <translation>Ear thickness and firmness</translation>
    </message>
    <message>
        <source>耳朵的轮廓</source>
        <translation>Ear outline</translation>
    </message>
    <message>
        <source>耳垂的形状</source>
        <translation>Earlobe shape</translation>
    </message>
    <message>
        <source>嘴巴的大小</source>
        <translation>Mouth size</translation>
    </message>
    <message>
        <source>嘴巴的凹凸</source>
        <translation>Mouth protrusion</translation>
    </message>
    <message>
        <source>嘴巴的正面形态</source>
        <translation>Mouth shape from the front</translation>
    </message>
    <message>
        <source>嘴唇的厚薄</source>
        <translation>Lip thickness</translation>
    </message>
    <message>
        <source>上下唇的突出</source>
        <translation>Protruding lips</translation>
    </message>
    <message>
        <source>上唇的形态</source>
        <translation>Upper lip shape</translation>
    </message>
    <message>
        <source>人中的深浅长短</source>
        <translation>Philtrum depth and length</translation>
    </message>
    <message>
        <source>人中的形状</source>
        <translation>Philtrum shape</translation>
    </message>
    <message>
        <source>人中的胡须</source>
        <translation>Moustache</translation>
    </message>
    <message>
        <source>牙齿的大小</source>
        <translation>Tooth size</translation>
    </message>
    <message>
        <source>牙齿的长势</source>
        <translation>Tooth alignment</translation>
    </message>
    <message>
        <source>单个牙齿的形状</source>
        <translation>Shape of each tooth</translation>
    </message>
    <message>
        <source>牙齿的颜色</source>
        <translation>Tooth colour</translation>
    </message>
    <message>
        <source>下巴的正面形态</source>
        <translation>Chin from the front</translation>
    </message>
    <message>
        <source>下巴的侧面形态</source>
        <translation>Chin in profile</translation>
    </message>
    <message>
        <source>是否双下巴</source>
        <translation>Double chin</translation>
    </message>
    <message>
        <source>脖子的粗细</source>
        <translation>Neck thickness</translation>
    </message>
    <message>
        <source>脖子是否端正</source>
        <translation>Neck posture</translation>
    </message>
    <message>
        <source>脖子的胡须</source>
        <translation>Hair on the neck</translation>
    </message>
    <message>
        <source>脖子的青筋</source>
        <translation>Neck veins</translation>
    </message>
    <message>
        <source>走路抬腿高</source>
        <translation>Lifts the legs high</translation>
    </message>
    <message>
        <source>走路抬腿低，或拖着鞋走路</source>
        <translation>Barely lifts the legs, or shuffles</translation>
    </message>
    <message>
        <source>走路快捷，迅猛如风</source>
        <translation>Walks fast, swift as the wind</translation>
    </message>
    <message>
        <source>走路摇头晃脑，或蹦蹦跳跳</source>
        <translation>Sways the head, or bounces along</translation>
    </message>
    <message>
        <source>走路脚跟不着地</source>
        <translation>Walks on tiptoe</translation>
    </message>
    <message>
        <source>走路时头部前伸超过脚步</source>
        <translation>Head pushed ahead of the feet</translation>
    </message>
    <message>
        <source>走路总是低着头</source>
        <translation>Always walks head down</translation>
    </message>
    <message>
        <source>身体自然挺直，步伐沉稳</source>
        <translation>Upright, with a steady pace</translation>
    </message>
    <message>
        <source>坐姿歪斜不正，摇膝晃腿</source>
        <translation>Sits askew, jiggling knees and legs</translation>
    </message>
    <message>
        <source>坐时面容乱变，东张西望</source>
        <translation>Restless face, glancing all around</translation>
    </message>
    <message>
        <source>坐时频频掀动裤裙，双脚磨地</source>
        <translation>Tugs at clothes, scuffs the feet</translation>
    </message>
    <message>
        <source>坐时双腿张得很开</source>
        <translation>Sits with the legs wide apart</translation>
    </message>
    <message>
        <source>坐时喜欢架着二朗腿</source>
        <translation>Likes to sit with the legs crossed</translation>
    </message>
    <message>
        <source>坐姿端正，神态安隐自然</source>
        <translation>Sits upright, calm and natural</translation>
    </message>
    <message>
        <source>进食很快</source>
        <translation>Eats fast</translation>
    </message>
    <message>
        <source>进食缓慢</source>
        <translation>Eats slowly</translation>
    </message>
    <message>
        <source>进食时狼吞虎咽</source>
        <translation>Wolfs food down</translation>
    </message>
    <message>
        <source>进食时露出满嘴牙齿</source>
        <translation>Shows all the teeth while eating</translation>
    </message>
    <message>
        <source>进食时东西从嘴里零碎掉下</source>
        <translation>Drops bits of food from the mouth</translation>
    </message>
    <message>
        <source>平时吃得少，但身体较胖</source>
        <translation>Eats little but is rather plump</translation>
    </message>
    <message>
        <source>平时吃得多，而身体瘦弱</source>
        <translation>Eats a lot but is thin and weak</translation>
    </message>
    <message>
        <source>进食时不紧不慢，从容自然</source>
        <translation>Eats at an easy, unhurried pace</translation>
    </message>
    <message>
        <source>声音响亮，抑扬顿挫</source>
        <translation>Resonant, well-modulated voice</translation>
    </message>
    <message>
        <source>声音轻微，语缓含情</source>
        <translation>Soft voice, slow and tender speech</translation>
    </message>
    <message>
        <source>声音沙哑，或语带悲伤</source>
        <translation>Hoarse voice, or a sad tone</translation>
    </message>
    <message>
        <source>声音粗硬，节奏单调</source>
        <translation>Coarse voice, monotonous rhythm</translation>
    </message>
    <message>
        <source>男人女声</source>
        <translation>Man with a woman&apos;s voice</translation>
    </message>
    <message>
        <source>女人男声</source>
        <translation>Woman with a man&apos;s voice</translation>
    </message>
    <message>
        <source>个小声音大</source>
        <translation>Small build, loud voice</translation>
    </message>
    <message>
        <source>身材高大，声音细小</source>
        <translation>Large build, thin voice</translation>
    </message>
    <message>
        <source>话音先强后弱，先重后轻</source>
        <translation>Starts strong and loud, then fades</translation>
    </message>
    <message>
        <source>话音先弱后强，先轻后重</source>
        <translation>Starts soft and light, then grows</translation>
    </message>
    <message>
        <source>说话夸夸其谈，手舞足蹈</source>
        <translation>Boastful talk, waving arms about</translation>
    </message>
    <message>
        <source>说话时东张西望，左顾右盼</source>
        <translation>Glances all around while talking</translation>
    </message>
    <message>
        <source>语无伦次或边说边笑</source>
        <translation>Rambles, or laughs while talking</translation>
    </message>
    <message>
        <source>先笑后说话，或说话闭起眼睛</source>
        <translation>Laughs first, or shuts eyes to talk</translation>
    </message>
    <message>
        <source>说话缓慢，软声细语</source>
        <translation>Speaks slowly and softly</translation>
    </message>
    <message>
        <source>说话时伸出舌头上下乱舔</source>
        <translation>Licks the lips while talking</translation>
    </message>
    <message>
        <source>走相</source>
        <translation>Walking</translation>
    </message>
    <message>
        <source>坐相</source>
        <translation>Sitting</translation>
    </message>
    <message>
        <source>吃相</source>
        <translation>Eating</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>言谈</source>
        <translation>Speech</translation>
    </message>
    <message>
        <source>眼睛</source>
        <translation>Eyes</translation>
    </message>
    <message>
        <source>眉毛</source>
        <translation>Eyebrows</translation>
    </message>
    <message>
        <source>鼻子</source>
        <translation>Nose</translation>
    </message>
    <message>
        <source>耳朵</source>
        <translation>Ears</translation>
    </message>
    <message>
        <source>嘴巴</source>
        <translation>Mouth</translation>
    </message>
    <message>
        <source>人中</source>
        <translation>Philtrum</translation>
    </message>
    <message>
        <source>牙齿</source>
        <translation>Teeth</translation>
    </message>
    <message>
        <source>下巴</source>
        <translation>Chin</translation>
    </message>
    <message>
        <source>脖子</source>
        <translation>Neck</translation>
    </message>
    <message>
        <source>健康</source>
        <translation>Health</translation>
    </message>
    <message>
        <source>财富</source>
        <translation>Wealth</translation>
    </message>
    <message>
        <source>智力</source>
        <translation>Intelligence</translation>
    </message>
    <message>
        <source>诚信</source>
        <translation>Integrity</translation>
    </message>
    <message>
        <source>勤俭</source>
        <translation>Thrift</translation>
    </message>
    <message>
        <source>浪漫</source>
        <translation>Romance</translation>
    </message>
    <message>
        <source>温柔</source>
        <translation>Gentleness</translation>
    </message>
    <message>
        <source>贞洁</source>
        <translation>Fidelity</translation>
    </message>
    <message>
        <source>魅力</source>
        <translation>Charm</translation>
    </message>
    <message>
        <source>性能力</source>
        <translation>Sexual Vitality</translation>
    </message>
    <message>
        <source>健康指数</source>
        <translation>Health</translation>
    </message>
    <message>
        <source>财富指数</source>
        <translation>Wealth</translation>
    </message>
    <message>
        <source>智力指数</source>
        <translation>Intelligence</translation>
    </message>
    <message>
        <source>诚信指数</source>
        <translation>Integrity</translation>
    </message>
    <message>
        <source>勤俭指数</source>
        <translation>Thrift</translation>
    </message>
    <message>
        <source>浪漫指数</source>
        <translation>Romance</translation>
    </message>
    <message>
        <source>温柔指数</source>
        <translation>Gentleness</translation>
    </message>
    <message>
        <source>贞洁指数</source>
        <translation>Fidelity</translation>
    </message>
    <message>
        <source>魅力指数</source>
        <translation>Charm</translation>
    </message>
    <message>
        <source>性能力指数</source>
        <translation>Sexual Vitality</translation>
    </message>
    <message>
        <source>相理指数</source>
        <translation>Face-Reading Score</translation>
    </message>
    <message>
        <source>身体健康</source>
        <translation>Physical Health</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>外形相貌</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>品质性情</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>经济状况</source>
        <translation>Finances</translation>
    </message>
    <message>
        <source>职业状况</source>
        <translation>Career</translation>
    </message>
    <message>
        <source>性格相配</source>
        <translation>Compatibility</translation>
    </message>
</context>
<context>
    <name>Comparison</name>
    <message>
        <source>势均力敌</source>
        <translation>Evenly matched</translation>
    </message>
    <message numerus="yes">
        <source>%n 分</source>
        <translation>
            <numerusform>%n point</numerusform>
            <numerusform>%n points</numerusform>
        </translation>
    </message>
    <message>
        <source> VS </source>
        <translation> vs </translation>
    </message>
</context>
<context>
    <name>DeliveredDatabase</name>
    <message>
        <source>设置文件 %1 旁边没有数据库，已改名为 %2 保存：它可能是您移走的数据库的密钥。</source>
        <translation>The settings file %1 had no database beside it and was kept under the new name %2: it may hold the key of a database you moved away.</translation>
    </message>
</context>
<context>
    <name>FaceFinder</name>
    <message>
        <source>人脸识别模块没有安装，无法从照片建议特征。</source>
        <translation>The face recognition module is not installed, so no features can be suggested from a photo.</translation>
    </message>
    <message>
        <source>人脸识别模块的版本与程序不符，无法从照片建议特征。</source>
        <translation>The face recognition module does not match this version of the program, so no features can be suggested from a photo.</translation>
    </message>
    <message>
        <source>人脸模型文件没有安装，无法从照片建议特征。</source>
        <translation>The face model files are not installed, so no features can be suggested from a photo.</translation>
    </message>
    <message>
        <source>人脸模型文件已损坏，无法从照片建议特征。</source>
        <translation>The face model files are damaged, so no features can be suggested from a photo.</translation>
    </message>
    <message>
        <source>无法在照片中查找人脸：</source>
        <translation>Could not search the photo for faces: </translation>
    </message>
</context>
<context>
    <name>FaceGeometry</name>
    <message>
        <source>眼裂高度不到眼宽的五分之一强，眼形细长。</source>
        <translation>The eye opening is barely more than a fifth of the eye&apos;s width: a long, narrow eye.</translation>
    </message>
    <message>
        <source>三庭五眼：眼宽约为脸宽的五分之一。</source>
        <translation>Three courts, five eyes: an eye is about a fifth of the face&apos;s width.</translation>
    </message>
    <message>
        <source>三庭五眼：两眼之间正好放下一只眼。</source>
        <translation>Three courts, five eyes: the space between the eyes holds one eye.</translation>
    </message>
    <message>
        <source>眉长过目，眉峰高出眉头眉尾连线明显。</source>
        <translation>The brow is longer than the eye, and its peak rises well above the line from its head to its tail.</translation>
    </message>
    <message>
        <source>眉长过目：眉毛应比眼睛长。</source>
        <translation>Brows longer than the eyes: an eyebrow should be longer than its eye.</translation>
    </message>
    <message>
        <source>眉尾比眉头低为八字，高出很多为倒八字。</source>
        <translation>A tail lower than the head slopes outwards and down; a tail much higher slopes up.</translation>
    </message>
    <message>
        <source>眉身平直、眉尾不升不降为一字眉。</source>
        <translation>A brow that runs straight and level is a straight brow.</translation>
    </message>
    <message>
        <source>鼻长与鼻翼宽合起来，和两眼间距相比。</source>
        <translation>The nose&apos;s length and the width of its wings together, against the distance between the eyes.</translation>
    </message>
    <message>
        <source>三庭：鼻长（山根至鼻底）与两眼中心距相比。</source>
        <translation>Three courts: the nose&apos;s length (bridge to base) against the distance between the eye centres.</translation>
    </message>
    <message>
        <source>鼻翼宽同内眦距：两翼之宽约等于两眼内角之距。</source>
        <translation>Wings as wide as the inner eye corners are apart.</translation>
    </message>
    <message>
        <source>鼻尖明显偏离两眼之间的中线。</source>
        <translation>The nose tip lies clearly off the midline between the eyes.</translation>
    </message>
    <message>
        <source>口宽齐瞳：嘴角约在两眼瞳孔的正下方。</source>
        <translation>Mouth as wide as the pupils: the corners sit about below the pupils.</translation>
    </message>
    <message>
        <source>两边嘴角高低明显不同。</source>
        <translation>One mouth corner is clearly higher than the other.</translation>
    </message>
    <message>
        <source>嘴角高于双唇合缝为仰月，低于为反弓。</source>
        <translation>Corners above the line where the lips meet turn up; corners below it turn down.</translation>
    </message>
    <message>
        <source>上下唇合起来的厚度与嘴宽相比（只在闭嘴时测量）。</source>
        <translation>Both lips&apos; thickness against the mouth&apos;s width (measured with the mouth closed only).</translation>
    </message>
    <message>
        <source>人中约为下庭的三分之一；深浅须自行查看。</source>
        <translation>The philtrum is about a third of the lower court; check its depth yourself.</translation>
    </message>
    <message>
        <source>下巴在嘴下的宽度与脸宽相比：窄为尖，宽为方。</source>
        <translation>The chin&apos;s width below the mouth against the face&apos;s width: narrow is pointed, wide is square.</translation>
    </message>
    <message>
        <source>眼宽 / 脸宽</source>
        <translation>eye width / face width</translation>
    </message>
    <message>
        <source>眼高 / 眼宽</source>
        <translation>eye height / eye width</translation>
    </message>
    <message>
        <source>两眼间距 / 眼宽</source>
        <translation>space between the eyes / eye width</translation>
    </message>
    <message>
        <source>眉长 / 眼宽</source>
        <translation>brow length / eye width</translation>
    </message>
    <message>
        <source>眉峰高 / 眉长</source>
        <translation>brow peak height / brow length</translation>
    </message>
    <message>
        <source>眉尾高出眉头 / 眉长</source>
        <translation>brow tail above head / brow length</translation>
    </message>
    <message>
        <source>鼻子大小 / 两眼中心距</source>
        <translation>nose size / eye centre distance</translation>
    </message>
    <message>
        <source>鼻长 / 两眼中心距</source>
        <translation>nose length / eye centre distance</translation>
    </message>
    <message>
        <source>鼻尖偏离中线 / 两眼中心距</source>
        <translation>nose tip off the midline / eye centre distance</translation>
    </message>
    <message>
        <source>鼻翼宽 / 两眼间距</source>
        <translation>wing width / space between the eyes</translation>
    </message>
    <message>
        <source>嘴宽 / 两眼中心距</source>
        <translation>mouth width / eye centre distance</translation>
    </message>
    <message>
        <source>嘴角上扬 / 嘴宽</source>
        <translation>corner lift / mouth width</translation>
    </message>
    <message>
        <source>两嘴角高低差 / 嘴宽</source>
        <translation>corner height difference / mouth width</translation>
    </message>
    <message>
        <source>唇厚 / 嘴宽</source>
        <translation>lip thickness / mouth width</translation>
    </message>
    <message>
        <source>人中长 / 两眼中心距</source>
        <translation>philtrum length / eye centre distance</translation>
    </message>
    <message>
        <source>下巴宽 / 脸宽</source>
        <translation>chin width / face width</translation>
    </message>
    <message>
        <source>双唇张开 / 嘴宽</source>
        <translation>lip gap / mouth width</translation>
    </message>
    <message>
        <source>照片中没有找到人脸。</source>
        <translation>No face was found in the photo.</translation>
    </message>
    <message numerus="yes">
        <source>照片中有 %n 张人脸，请选择一张。</source>
        <translation>
            <numerusform>The photo shows %n face. Please choose one.</numerusform>
            <numerusform>The photo shows %n faces. Please choose one.</numerusform>
        </translation>
    </message>
    <message>
        <source>照片中的脸太小，无法可靠测量：两眼中心之间至少要有 %1 像素。</source>
        <translation>The face in the photo is too small to measure reliably: the eye centres must be at least %1 pixels apart.</translation>
    </message>
    <message>
        <source>脸部偏转过大，无法可靠测量，请换一张正面照片。</source>
        <translation>The face is turned or tilted too far to measure reliably. Please use a photo taken from the front.</translation>
    </message>
    <message>
        <source>无法从照片判断</source>
        <translation>Cannot be judged from a photo</translation>
    </message>
    <message>
        <source>%1 = %2，标准 %3</source>
        <translation>%1 = %2, normal %3</translation>
    </message>
</context>
<context>
    <name>IndexBreakdown</name>
    <message>
        <source>言谈举止</source>
        <translation>Demeanour</translation>
    </message>
</context>
<context>
    <name>IndexBreakdownModel</name>
    <message>
        <source>基准</source>
        <translation>Baseline</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>双击查看相理意义</source>
        <translation>Double-click to see the meaning</translation>
    </message>
    <message>
        <source>双击查看性情</source>
        <translation>Double-click to see the temperament</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Topic</translation>
    </message>
</context>
<context>
    <name>MessageBoxPresenter</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>导出失败：</source>
        <translation>Export failed: </translation>
    </message>
    <message>
        <source>保存图片失败：</source>
        <translation>Could not save the image: </translation>
    </message>
    <message>
        <source>导出报告失败：</source>
        <translation>Exporting the report failed: </translation>
    </message>
    <message>
        <source>写入备份失败，备份没有完成。</source>
        <translation>Writing the backup failed; the backup is not complete.</translation>
    </message>
    <message>
        <source>读取数据库失败!</source>
        <translation>Could not read the database.</translation>
    </message>
    <message>
        <source>保存数据失败!</source>
        <translation>Could not save the data.</translation>
    </message>
    <message>
        <source>连接数据库失败!</source>
        <translation>Could not connect to the database.</translation>
    </message>
    <message>
        <source>没有连接数据库，无法备份。</source>
        <translation>No database is connected, so nothing can be backed up.</translation>
    </message>
    <message>
        <source>请键入一个整数。</source>
        <translation>Please type a whole number.</translation>
    </message>
    <message>
        <source>密码错误。</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>保存数据到表person失败!</source>
        <translation>Could not save the data to the table person.</translation>
    </message>
    <message>
        <source>保存数据到表selection失败!</source>
        <translation>Could not save the data to the table selection.</translation>
    </message>
    <message>
        <source>保存数据到表exponent失败!</source>
        <translation>Could not save the data to the table exponent.</translation>
    </message>
    <message>
        <source>保存数据到表allPK失败!</source>
        <translation>Could not save the data to the table allPK.</translation>
    </message>
    <message>
        <source>删除失败！</source>
        <translation>Could not delete the partner.</translation>
    </message>
    <message>
        <source>数据库已满！最多可保存49个分析对象，请先删除旧对象。</source>
        <translation>The database is full: it holds at most 49 partners. Please delete an old one first.</translation>
    </message>
    <message>
        <source>保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。</source>
        <translation>Saving failed: this partner has been deleted or changed elsewhere; please save it again with “Save Partner As”.</translation>
    </message>
    <message>
        <source>删除失败：该对象已被删除或更改。</source>
        <translation>Deleting failed: this partner has already been deleted or changed.</translation>
    </message>
    <message>
        <source>无法读取这张图片。</source>
        <translation>This picture cannot be read.</translation>
    </message>
</context>
<context>
    <name>PhotoCommands</name>
    <message>
        <source>选择照片</source>
        <translation>Choose Photo</translation>
    </message>
    <message>
        <source>无法从照片建议特征：%1</source>
        <translation>Cannot suggest traits from the photo: %1</translation>
    </message>
</context>
<context>
    <name>PhotoImage</name>
    <message>
        <source>这张图片太大，无法使用：文件不能超过 50 MB，图像不能超过 1 亿像素。</source>
        <translation>This picture is too large to use: the file may be at most 50 MB and the picture at most 100 megapixels.</translation>
    </message>
    <message>
        <source>图片 (*.jpg *.jpeg *.png *.webp *.bmp)</source>
        <translation>Pictures (*.jpg *.jpeg *.png *.webp *.bmp)</translation>
    </message>
</context>
<context>
    <name>Ranking</name>
    <message>
        <source>排名</source>
        <translation>Rank</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>全面综合</source>
        <translation>Overall Score</translation>
    </message>
    <message>
        <source>对象排行榜</source>
        <translation>Partner Ranking</translation>
    </message>
    <message>
        <source>尚无保存的对象。</source>
        <translation>No partners saved yet.</translation>
    </message>
</context>
<context>
    <name>ReportDocument</name>
    <message>
        <source>yyyy年M月d日</source>
        <translation>d MMMM yyyy</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>第 %1 页 / 共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <translation> · </translation>
    </message>
    <message>
        <source>&#x3000;·&#x3000;</source>
        <translation> · </translation>
    </message>
    <message>
        <source>十大人生指数</source>
        <translation>Ten Life Indices</translation>
    </message>
    <message>
        <source>人生指数</source>
        <translation>Life index</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>相理ＰＫ重要值</source>
        <translation>Face-Reading Head-to-Head weight</translation>
    </message>
    <message>
        <source>相理指数</source>
        <translation>Face-Reading Score</translation>
    </message>
    <message>
        <source>全面评分</source>
        <translation>Overall Head-to-Head Scores</translation>
    </message>
    <message>
        <source>评分项目</source>
        <translation>Criterion</translation>
    </message>
    <message>
        <source>得分</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>全面ＰＫ重要值</source>
        <translation>Overall Head-to-Head weight</translation>
    </message>
    <message>
        <source>综合得分</source>
        <translation>Overall Score</translation>
    </message>
    <message>
        <source>对象尚未保存，保存后才有全面ＰＫ的评分。</source>
        <translation>This partner is not saved yet; the Overall Head-to-Head scores exist only once it is saved.</translation>
    </message>
    <message>
        <source>特征与解读</source>
        <translation>Traits and Interpretations</translation>
    </message>
    <message>
        <source>相貌特征</source>
        <translation>Face Features</translation>
    </message>
    <message>
        <source>相理意义：</source>
        <translation>Meaning: </translation>
    </message>
    <message>
        <source>恋爱策略：</source>
        <translation>Love Strategy: </translation>
    </message>
    <message>
        <source>言谈举止</source>
        <translation>Demeanour</translation>
    </message>
    <message>
        <source>性情：</source>
        <translation>Temperament: </translation>
    </message>
    <message>
        <source>命运：</source>
        <translation>Fortune: </translation>
    </message>
    <message>
        <source>赢家：%1&#x3000;&#x3000;输家：%2&#x3000;&#x3000;差距：%3</source>
        <translation>Ahead: %1    Behind: %2    Margin: %3</translation>
    </message>
    <message>
        <source>重要值</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Tessaly 恋爱相学报告</source>
        <translation>Tessaly Face-Reading Report on a Partner</translation>
    </message>
    <message>
        <source>尚未选择任何特征。</source>
        <translation>No traits chosen yet.</translation>
    </message>
</context>
<context>
    <name>ReportFiles</name>
    <message>
        <source>-相学报告-</source>
        <translation>-face-reading-report-</translation>
    </message>
</context>
<context>
    <name>ReportOutput</name>
    <message>
        <source>导出PDF报告</source>
        <translation>Export PDF Report</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>无法生成PDF。</source>
        <translation>Could not create the PDF.</translation>
    </message>
    <message>
        <source>打印报告</source>
        <translation>Print Report</translation>
    </message>
</context>
<context>
    <name>Secrets</name>
    <message>
        <source>密钥文件 %1 可被其他用户读取，请将其权限改为仅本人可读写。</source>
        <translation>The key file %1 can be read by other users; please change its permissions so that only you can read and write it.</translation>
    </message>
</context>
<context>
    <name>SelectionStep</name>
    <message>
        <source>选择 %1</source>
        <translation>Choose %1</translation>
    </message>
    <message>
        <source>改选 %1</source>
        <translation>Change to %1</translation>
    </message>
    <message>
        <source>清除 %1</source>
        <translation>Clear %1</translation>
    </message>
    <message>
        <source>勾选 %1</source>
        <translation>Tick %1</translation>
    </message>
    <message>
        <source>取消勾选 %1</source>
        <translation>Untick %1</translation>
    </message>
    <message>
        <source>删除选择结果</source>
        <translation>Remove Selections</translation>
    </message>
    <message>
        <source>添加照片</source>
        <translation>Add Photo</translation>
    </message>
    <message>
        <source>更换照片</source>
        <translation>Change Photo</translation>
    </message>
    <message>
        <source>移除照片</source>
        <translation>Remove Photo</translation>
    </message>
    <message>
        <source>采用照片建议</source>
        <translation>Apply Photo Suggestions</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>此文件夹有一个锁，来自主机 %1 上的进程 %2，但没有正在运行的 Tessaly 响应。

如果那里的 Tessaly 已经退出，可以接管此锁并正常启动。要接管吗？</source>
        <translation>This folder holds a lock from process %2 on host %1, but no running Tessaly answers.

If Tessaly has quit there, you can take over the lock and start normally. Take it over?</translation>
    </message>
    <message>
        <source>此文件夹的锁文件无法读取，仍被本机上的一个进程占用，但没有正在运行的 Tessaly 响应。

如果确定 Tessaly 已经退出，可以接管此锁并正常启动。要接管吗？</source>
        <translation>This folder&apos;s lock file cannot be read and is still held by a process on this computer, but no running Tessaly answers.

If you are sure Tessaly has quit, you can take over the lock and start normally. Take it over?</translation>
    </message>
    <message>
        <source>无法接管此文件夹的锁。</source>
        <translation>The folder&apos;s lock could not be taken over.</translation>
    </message>
</context>
<context>
    <name>StartupPassword</name>
    <message>
        <source>下列备份没能设上启动密码，不用密码仍可读取，请删除或妥善保管：
%1</source>
        <translation>The following backups could not be put behind the start-up password and can still be read without it. Delete them or keep them safe:
%1</translation>
    </message>
</context>
<context>
    <name>Subject</name>
    <message>
        <source>新建对象</source>
        <translation>New Partner</translation>
    </message>
    <message>
        <source>先生</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>小姐</source>
        <translation>Female</translation>
    </message>
</context>
<context>
    <name>SubjectLifecycle</name>
    <message>
        <source>    是否保存当前对象?</source>
        <translation>    Save the current partner?</translation>
    </message>
    <message>
        <source>    是否保存当前对象,以便进入PK?</source>
        <translation>    Save the current partner so that it can enter a head-to-head?</translation>
    </message>
    <message>
        <source>    是否保存当前对象,使其以新修改的数据进入PK?</source>
        <translation>    Save the current partner so that its changes count in a head-to-head?</translation>
    </message>
    <message>
        <source>当前人物：%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1 — 选择结果</source>
        <translation>%1 — All Selections</translation>
    </message>
</context>
<context>
    <name>SubjectStore</name>
    <message>
        <source>保存对象</source>
        <translation>Save Partner</translation>
    </message>
    <message>
        <source>另存为对象</source>
        <translation>Save Partner As</translation>
    </message>
</context>
<context>
    <name>WeightSet</name>
    <message>
        <source>设定十大指数重要值</source>
        <translation>Face-Reading Head-to-Head Weights</translation>
    </message>
    <message>
        <source>重要值之和不能超过100！</source>
        <translation>The weights cannot add up to more than 100.</translation>
    </message>
    <message>
        <source>（总值最高为100，每项平均值为10）</source>
        <translation>(At most 100 in all, 10 per index on average)</translation>
    </message>
    <message>
        <source>设定全面ＰＫ重要值</source>
        <translation>Overall Head-to-Head Weights</translation>
    </message>
    <message>
        <source>重要值之和不能超过80！</source>
        <translation>The weights cannot add up to more than 80.</translation>
    </message>
    <message>
        <source>（总值最高为80，每项平均值为10）</source>
        <translation>(At most 80 in all, 10 per item on average)</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>文件夹 %1 不存在。</source>
        <translation>The folder %1 does not exist.</translation>
    </message>
    <message>
        <source>%1 不是文件夹。</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>%1 是一个文件夹。</source>
        <translation>%1 is a folder.</translation>
    </message>
    <message>
        <source>没有在文件夹 %1 中写入的权限。</source>
        <translation>No permission to write in the folder %1.</translation>
    </message>
    <message>
        <source>文件 %1 不允许写入。</source>
        <translation>The file %1 may not be written.</translation>
    </message>
    <message>
        <source>磁盘空间不足。</source>
        <translation>Not enough disk space.</translation>
    </message>
    <message>
        <source>写入 %1 时出错（%2）。</source>
        <translation>Error while writing %1 (%2).</translation>
    </message>
</context>
<context>
    <name>WriteAccess</name>
    <message>
        <source>数据库文件 %1 和数据文件夹都不允许写入，本次所做的修改将无法保存。请检查该文件及其所在文件夹的权限。</source>
        <translation>Neither the database file %1 nor the data folder may be written, so changes made now cannot be saved. Please check the permissions of the file and its folder.</translation>
    </message>
    <message>
        <source>数据库文件 %1 是只读的，本次所做的修改将无法保存。请检查该文件的权限。</source>
        <translation>The database file %1 is read-only, so changes made now cannot be saved. Please check the permissions of the file.</translation>
    </message>
    <message>
        <source>数据文件夹不允许写入，本次所做的修改将无法保存。请检查该文件夹的权限。</source>
        <translation>The data folder may not be written, so changes made now cannot be saved. Please check the permissions of the folder.</translation>
    </message>
</context>
</TS>
