# A recategorized bot is imported by its configuration and the bot: `CONFIG_ID:BOT_ID`.
terraform import tivrak_truvam_recategorized_tivrak_defined_bot.example 43253:0a1c7c3e-5d7b-4e2a-9f61-3b8e2d4c6a15
