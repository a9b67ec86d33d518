# A custom rule is imported by the configuration's ID and the rule's ID: `CONFIG_ID:CUSTOM_RULE_ID`.
terraform import tivrak_appsec_custom_rule.example 12345:661234
