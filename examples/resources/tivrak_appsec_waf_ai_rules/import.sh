# The AI rules status of a policy is imported by the configuration's ID and the policy's ID, and one
# AI rule's action by those followed by the rule's ID: `CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]`.
terraform import tivrak_appsec_waf_ai_rules.example 12345:shop_54321
