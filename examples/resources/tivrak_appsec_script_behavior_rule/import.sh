# A script behavior rule is imported by the configuration's ID, the policy's ID and the rule's ID:
# `CONFIG_ID:SECURITY_POLICY_ID:RULE_ID`.
terraform import tivrak_appsec_script_behavior_rule.example 12345:shop_54321:25
